#!/usr/bin/env python3
"""How the economy plays out over hours of the built-in player's games.

balance-report.py OUT [--binary build/rollcrash] [--games 500] [--seeds 1,2,3,4,5] [--jobs 6]
                      [--control-games 40] [--control-seeds 1,2] [--assets DIR]
                      [--data-root DIR] [--reread]

Plays `rollcrash --headless --autoplay GAMES --seed S` once per seed, each in a fresh data directory,
several processes at once, and writes into OUT:
  report.md         the milestone table (median over the seeds of the games and minutes it takes to
                    the first thing gained, each map, each skin count, each upgrade tier, each tenth of
                    the levels, everything owned), the longest stretch without anything new, the level
                    keys that gave nothing, money held against the price of what is left, each map's
                    score with equal upgrades and each upgrade's effect at its top level
  milestones.csv    the milestone table, one row per milestone
  summary.json      the figures the goals are judged by, per seed and over the seeds
  *.png             score and reward per game, level over minutes, money held and spent, unlocks over
                    minutes
  runs/             each run's JSON lines, data directory and stderr
A play minute is a game's frames / 60 plus 10 s for its menu and reward screen.

The controlled runs (skipped with --control-games 0) start from a save written into a copy of the
data (--assets) where nothing can be bought and no level key unlocks a map: every map with every
upgrade at level 0, and at the top level; and on the first map, each upgrade alone at its top level
against all at level 0. Exit 0 when every run played to its end, 1 otherwise.
"""
import argparse
import concurrent.futures
import copy
import csv
import json
import os
import shutil
import statistics
import subprocess
import sys

MENU_SECONDS = 10.0
FRAMES_PER_SECOND = 60.0
UPGRADE_NAMES = ("traffic", "blast", "bonus", "vehicles", "reward")
# Money held above this many times the price of everything left to buy means it buys nothing.
HOARD_LIMIT = 3.0
NO_ITEM = 255
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class RunFailed(Exception):
    pass


def data_file(assets, relative):
    """A data file as the game reads it: from --assets when it holds it, else the built-in one."""
    if assets and os.path.isfile(os.path.join(assets, relative)):
        return os.path.join(assets, relative)
    return os.path.join(ROOT, "assets", relative)


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def play(binary, games, seed, data_dir, assets, log_path):
    """One process of the built-in player; its JSON lines, parsed."""
    os.makedirs(data_dir, exist_ok=True)
    command = [binary, "--headless", "--autoplay", str(games), "--seed", str(seed), "--data-dir", data_dir]
    if assets:
        command += ["--assets", assets]
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    with open(log_path, "w", encoding="utf-8") as log:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=log, text=True, env=env, check=False)
    lines = [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]
    if done.returncode != 0 or len(lines) != games:
        raise RunFailed(f"{' '.join(command)} exited {done.returncode} after {len(lines)} of {games} games (see {log_path})")
    return lines


def reread(binary, games, seed, data_dir, assets, log_path):
    """The lines an earlier run of the same job left beside its log."""
    path = os.path.splitext(log_path)[0] + ".jsonl"
    try:
        with open(path, encoding="utf-8") as f:
            lines = [json.loads(line) for line in f if line.strip()]
    except (OSError, json.JSONDecodeError) as e:
        raise RunFailed(f"{path}: {e}") from None
    if len(lines) != games:
        raise RunFailed(f"{path} holds {len(lines)} games, {games} asked for")
    return lines


def timeline(lines):
    """Play minutes at the start and at the end of each game."""
    starts, ends, t = [], [], 0.0
    for game in lines:
        starts.append(t)
        t += (game["frames"] / FRAMES_PER_SECOND + MENU_SECONDS) / 60.0
        ends.append(t)
    return starts, ends


def gained_events(lines):
    """(minute, game, what) for everything new: an upgrade level or a skin bought before a game's
    launch (at its start), a level key that gave a map, a skin or money (at its end)."""
    starts, ends = timeline(lines)
    events = []
    upgrades = [0] * len(UPGRADE_NAMES)
    skins = 0
    for i, game in enumerate(lines):
        for u, level in enumerate(game["upgrades"]):
            if level > upgrades[u]:
                events.append((starts[i], game["game"], f"{UPGRADE_NAMES[u]} {level}"))
        upgrades = list(game["upgrades"])
        key_skins = sum(1 for key in game.get("keys", []) if key["skin"] != NO_ITEM)
        bought = game.get("skins_owned", 0) - skins - key_skins
        if bought > 0:
            events.append((starts[i], game["game"], f"{bought} skin bought"))
        skins = game.get("skins_owned", skins)
        for key in game.get("keys", []):
            if key_gave(key):
                events.append((ends[i], game["game"], f"level {key['level']} key"))
    events.sort()
    return events


def key_gave(key):
    return key["map"] != NO_ITEM or key["skin"] != NO_ITEM or key["money"] > 0


def everything_owned(game):
    return game["skins_left"] == 0 and game["maps_left"] == 0 and game["price_left"] == 0


def milestones(lines, catalogue):
    """Milestone name -> (game, minute) of the first game that reached it, None when none did."""
    starts, ends = timeline(lines)
    found = {}
    order = []

    def note(name, index, minute):
        if name not in found or found[name] is None:
            found[name] = (lines[index]["game"], minute) if index is not None else None

    def check(name, test, at_start=False):
        order.append(name)
        for i, game in enumerate(lines):
            if test(game):
                note(name, i, starts[i] if at_start else ends[i])
                return
        note(name, None, None)

    events = gained_events(lines)
    order.append("first thing gained")
    found["first thing gained"] = (events[0][1], events[0][0]) if events else None
    for k in range(2, catalogue["maps"] + 1):
        check(f"map {k} of {catalogue['maps']}", lambda g, k=k: g["maps_owned"] >= k)
    for k in range(1, catalogue["skins"] + 1):
        check(f"skin {k} of {catalogue['skins']}", lambda g, k=k: g["skins_owned"] >= k)
    for tier in range(1, catalogue["upgrade_levels"] + 1):
        check(f"every upgrade at {tier}", lambda g, t=tier: min(g["upgrades"]) >= t, at_start=True)
    top = catalogue["levels"]
    for tenth in range(1, 11):
        level = -(-top * tenth // 10)
        check(f"level {level} of {top}", lambda g, lv=level: g["level"] >= lv)
    check("everything owned", everything_owned)
    return order, found


def longest_quiet(lines, horizon_minutes):
    """The longest stretch of play minutes without anything new, with the minute it began: from the
    start up to the horizon (or the end of the run), where having everything already counts as
    nothing new; without a horizon, up to the moment everything is owned."""
    events = gained_events(lines)
    _, ends = timeline(lines)
    end = min(horizon_minutes, ends[-1]) if horizon_minutes else ends[-1]
    for i, game in enumerate(lines):
        if everything_owned(game) and not horizon_minutes:
            end = ends[i]
            break
    best, began, previous = 0.0, 0.0, 0.0
    for minute, _, _ in events:
        if minute > end:
            break
        if minute - previous > best:
            best, began = minute - previous, previous
        previous = max(previous, minute)
    if end - previous > best:
        best, began = end - previous, previous
    return best, began


def empty_keys(lines):
    """The level keys that gave nothing: (game, level, value)."""
    found = []
    for game in lines:
        for key in game.get("keys", []):
            if not key_gave(key):
                found.append((game["game"], key["level"], key["value"]))
    return found


def hoarding(lines):
    """The largest money held / price of what is left while something is left: (ratio, game, money, price)."""
    worst = (0.0, 0, 0, 0)
    for game in lines:
        if game["price_left"] <= 0:
            continue
        ratio = game["money"] / game["price_left"]
        if ratio > worst[0]:
            worst = (ratio, game["game"], game["money"], game["price_left"])
    return worst


def median_or_none(values):
    """The median, a seed that never reached the milestone counting as later than any that did:
    infinite when half the seeds or more never reached it."""
    ordered = sorted(v if v is not None else float("inf") for v in values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def fmt_minutes(minutes):
    if minutes is None:
        return "-"
    if minutes == float("inf"):
        return "not reached"
    return f"{minutes:.1f} ({minutes / 60:.2f} h)" if minutes >= 60 else f"{minutes:.1f}"


def data_sizes(assets):
    """The level count and upgrade levels, read before the runs so that data edited meanwhile is not mixed in."""
    progression = load_json(data_file(assets, "progression/Progression.json"))
    upgrades = load_json(data_file(assets, "upgrades/Upgrades.json"))
    return {"upgrade_levels": upgrades["Settings"]["MaxLevel"], "levels": progression["levels"]["maxLvl"]}


def catalogue_sizes(sizes, lines):
    first = lines[0]
    return dict(sizes,
                maps=first["maps_owned"] + first["maps_left"],
                # The skins come from the scene's catalogue, not a data file: owned plus left is its size.
                skins=first["skins_owned"] + first["skins_left"])


# --- Controlled runs ---

def controlled_assets(base_assets, folder, save):
    """A copy of the data where nothing can be bought, no key unlocks a map, and the game starts from `save`."""
    upgrades = load_json(data_file(base_assets, "upgrades/Upgrades.json"))
    upgrades["Settings"]["PriceMinMax"] = [1000000000, 1000000000]
    progression = load_json(data_file(base_assets, "progression/Progression.json"))
    for desc in progression["rewardDescs"]:
        if desc["value"] == 1:
            desc["value"] = 3
    default_save = load_json(data_file(base_assets, "save/DefaultSave.json"))
    default_save.update(save)
    # The copy holds every other file of the data played too, since --assets takes one folder.
    if base_assets:
        shutil.copytree(base_assets, folder, dirs_exist_ok=True)
    for relative, content in (("upgrades/Upgrades.json", upgrades), ("progression/Progression.json", progression),
                              ("save/DefaultSave.json", default_save)):
        path = os.path.join(folder, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(content, f, indent=1)
    return folder


def control_cases(base_assets):
    maps = load_json(data_file(base_assets, "maps/Maps.json"))["maps"]
    top = load_json(data_file(base_assets, "upgrades/Upgrades.json"))["Settings"]["MaxLevel"]
    ids = [m["saveValue"] for m in maps]
    names = [os.path.splitext(os.path.basename(m["map"]))[0] for m in maps]
    cases = []
    for map_id, name in zip(ids, names):
        for label, level in (("level 0", 0), ("top level", top)):
            cases.append({"name": f"{name}, every upgrade at {label}", "kind": "map", "map": name, "level": label,
                          "save": {"CurrentMap": map_id, "Maps": [map_id], "Upgrades": [level] * 5}})
    for u, upgrade in enumerate(UPGRADE_NAMES):
        levels = [0] * 5
        levels[u] = top
        cases.append({"name": f"{names[0]}, {upgrade} alone at top level", "kind": "upgrade", "upgrade": upgrade,
                      "save": {"CurrentMap": ids[0], "Maps": [ids[0]], "Upgrades": levels}})
    return cases


def mean(values):
    return statistics.fmean(values) if values else 0.0


# --- Plots ---

def plot(out, runs):
    import matplotlib  # checked by need_matplotlib() before any run
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    colours = {seed: f"C{i % 10}" for i, seed in enumerate(runs)}

    def figure(name, title, xlabel, ylabel, series, log=False):
        """series: (label, xs, ys, line style, seed); one colour per seed."""
        fig, ax = plt.subplots(figsize=(12.8, 7.2))
        for label, xs, ys, style, seed in series:
            ax.plot(xs, ys, style, color=colours[seed], label=label, linewidth=1)
        ax.set_title(title)
        ax.set_xlabel(xlabel)
        ax.set_ylabel(ylabel)
        if log:
            ax.set_yscale("symlog", linthresh=1000)
        ax.grid(alpha=0.3)
        ax.legend(fontsize=7)
        fig.tight_layout()
        fig.savefig(os.path.join(out, name), dpi=100)
        plt.close(fig)

    series = []
    for seed, lines in runs.items():
        games = [g["game"] for g in lines]
        series.append((f"score, seed {seed}", games, [g["score"] for g in lines], "-", seed))
        series.append((f"reward, seed {seed}", games, [g["reward"] for g in lines], ":", seed))
    figure("score-reward.png", "Score and reward per game", "game", "points / money", series)

    series = []
    for seed, lines in runs.items():
        _, ends = timeline(lines)
        series.append((f"seed {seed}", ends, [g["level"] for g in lines], "-", seed))
    figure("level.png", "Level over play minutes", "minutes", "level", series)

    series = []
    for seed, lines in runs.items():
        _, ends = timeline(lines)
        spent, total = [], 0
        for g in lines:
            total += g["spent"]
            spent.append(total)
        series.append((f"held, seed {seed}", ends, [g["money"] for g in lines], "-", seed))
        series.append((f"spent in all, seed {seed}", ends, spent, "--", seed))
        series.append((f"price of what is left, seed {seed}", ends, [g["price_left"] for g in lines], ":", seed))
    figure("money.png", "Money held, spent and left to spend", "minutes", "money", series, log=True)

    series = []
    for seed, lines in runs.items():
        events = gained_events(lines)
        series.append((f"seed {seed}", [e[0] for e in events], list(range(1, len(events) + 1)), "-", seed))
    figure("unlocks.png", "Things gained over play minutes", "minutes", "things gained", series)


# --- Report ---

def write_report(out, args, runs, catalogue, control):
    names, per_seed = None, {}
    for seed, lines in runs.items():
        names, per_seed[seed] = milestones(lines, catalogue)
    rows = []
    for name in names:
        games = [per_seed[s][name][0] if per_seed[s][name] else None for s in runs]
        minutes = [per_seed[s][name][1] if per_seed[s][name] else None for s in runs]
        rows.append((name, median_or_none(games), median_or_none(minutes), sum(v is not None for v in games)))
    with open(os.path.join(out, "milestones.csv"), "w", newline="", encoding="utf-8") as f:
        writer = csv.writer(f)
        writer.writerow(["milestone", "median game", "median minutes", "seeds that reached it"])
        for name, game, minute, reached in rows:
            writer.writerow([name, "" if game in (None, float("inf")) else game,
                             "" if minute in (None, float("inf")) else f"{minute:.2f}", reached])

    quiet3 = {s: longest_quiet(lines, 180.0) for s, lines in runs.items()}
    quiet = {s: longest_quiet(lines, None) for s, lines in runs.items()}
    empties = {s: empty_keys(lines) for s, lines in runs.items()}
    hoard = {s: hoarding(lines) for s, lines in runs.items()}
    run_minutes = {s: timeline(lines)[1][-1] for s, lines in runs.items()}
    summary = {
        "games": args.games, "seeds": list(runs), "catalogue": catalogue,
        "run_minutes": run_minutes,
        "milestones": {name: {"median_game": g if g != float("inf") else None,
                              "median_minutes": m if m != float("inf") else None, "seeds_reached": r}
                       for name, g, m, r in rows},
        "longest_quiet_first_3h": {s: {"minutes": q[0], "from_minute": q[1]} for s, q in quiet3.items()},
        "longest_quiet": {s: {"minutes": q[0], "from_minute": q[1]} for s, q in quiet.items()},
        "empty_keys": {s: [{"game": g, "level": lv, "value": v} for g, lv, v in e] for s, e in empties.items()},
        "hoarding": {s: {"ratio": h[0], "game": h[1], "money": h[2], "price_left": h[3]} for s, h in hoard.items()},
        "control": control,
    }
    with open(os.path.join(out, "summary.json"), "w", encoding="utf-8") as f:
        json.dump(summary, f, indent=1)

    text = [f"# Balance report: {args.games} games x {len(runs)} seeds ({', '.join(map(str, runs))})", "",
            f"A play minute is frames / 60 + {MENU_SECONDS:.0f} s per game. Runs lasted "
            + ", ".join(f"{m:.0f}" for m in run_minutes.values()) + " minutes.",
            f"Catalogue: {catalogue['maps']} maps, {catalogue['skins']} skins, upgrades to level "
            f"{catalogue['upgrade_levels']}, {catalogue['levels']} levels.", "",
            "## Milestones (median over the seeds)", "",
            "| milestone | game | minutes | seeds that reached it |", "|---|---|---|---|"]
    for name, game, minute, reached in rows:
        game_text = "-" if game is None else ("not reached" if game == float("inf") else f"{game:g}")
        text.append(f"| {name} | {game_text} | {fmt_minutes(minute)} | {reached}/{len(runs)} |")
    text += ["", "## Longest stretch without anything new", "",
             "Anything new: an upgrade level, a skin, a map, a level key that gave something.", "",
             "| seed | first 3 h: minutes (from minute) | whole run until everything is owned |", "|---|---|---|"]
    for s in runs:
        text.append(f"| {s} | {quiet3[s][0]:.1f} (from {quiet3[s][1]:.1f}) | {quiet[s][0]:.1f} (from {quiet[s][1]:.1f}) |")
    text += ["", "## Level keys that gave nothing", ""]
    for s in runs:
        e = empties[s]
        listed = ", ".join(f"level {lv} (value {v}, game {g})" for g, lv, v in e[:12])
        text.append(f"- seed {s}: {len(e)}" + (f": {listed}" + (" ..." if len(e) > 12 else "") if e else ""))
    text += ["", f"## Money held against the price of what is left (limit {HOARD_LIMIT:g} x)", "",
             "| seed | largest ratio | at game | money | price left |", "|---|---|---|---|---|"]
    for s in runs:
        h = hoard[s]
        text.append(f"| {s} | {h[0]:.2f} | {h[1]} | {h[2]} | {h[3]} |")
    if control:
        text += ["", f"## Controlled runs ({args.control_games} games x seeds {args.control_seeds}; nothing bought, "
                 "no map keys)", "", "| case | mean score | mean reward | games |", "|---|---|---|---|"]
        for case in control:
            text.append(f"| {case['name']} | {case['score']:.0f} | {case['reward']:.0f} | {case['games']} |")
        base = next((c for c in control if c["kind"] == "map" and c["level"] == "level 0"), None)
        if base:
            text += ["", f"Each upgrade alone at its top level against every upgrade at level 0 on {base['map']}:", "",
                     "| upgrade | score change | reward change |", "|---|---|---|"]
            for case in control:
                if case["kind"] != "upgrade":
                    continue
                ds = case["score"] / base["score"] - 1 if base["score"] else 0
                dr = case["reward"] / base["reward"] - 1 if base["reward"] else 0
                case["score_change"], case["reward_change"] = ds, dr
                text.append(f"| {case['upgrade']} | {ds * 100:+.0f} % | {dr * 100:+.0f} % |")
    text += ["", "Plots: score-reward.png, level.png, money.png, unlocks.png.", ""]
    with open(os.path.join(out, "report.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(text))
    if control:
        with open(os.path.join(out, "summary.json"), "w", encoding="utf-8") as f:
            json.dump(summary, f, indent=1)


def need_matplotlib():
    """Debian's python3-matplotlib (scripts/deps.sh) belongs to the system's python3: when another
    interpreter runs this script without it, the system's one takes over."""
    try:
        import matplotlib  # noqa: F401
        return
    except ImportError:
        pass
    system = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK):
        probe = subprocess.run([system, "-c", "import matplotlib"], capture_output=True, check=False)
        if probe.returncode == 0:
            os.execv(system, [system, os.path.abspath(__file__)] + sys.argv[1:])
    sys.exit("balance-report: the plots need matplotlib (bash scripts/deps.sh installs python3-matplotlib)")


def main():
    need_matplotlib()
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out", help="folder the report is written to (made when missing)")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "rollcrash"))
    parser.add_argument("--games", type=int, default=500)
    parser.add_argument("--seeds", default="1,2,3,4,5")
    parser.add_argument("--jobs", type=int, default=6, help="processes at once")
    parser.add_argument("--control-games", type=int, default=40, help="games per controlled run; 0 skips them")
    parser.add_argument("--control-seeds", default="1,2")
    parser.add_argument("--assets", default=None, help="data to play with instead of the built-in data")
    parser.add_argument("--reread", action="store_true",
                        help="write the report again from the lines an earlier run with the same options left in OUT/runs")
    parser.add_argument("--data-root", default=None,
                        help="where the runs' data directories go (default OUT/runs; a memory file system such as "
                             "/dev/shm spares the disk the save's syncs)")
    args = parser.parse_args()
    try:
        seeds = [int(s) for s in args.seeds.split(",") if s.strip()]
        control_seeds = [int(s) for s in args.control_seeds.split(",") if s.strip()]
    except ValueError:
        parser.error("seeds are whole numbers separated by commas")
    if not seeds or args.games < 1 or args.jobs < 1 or args.control_games < 0:
        parser.error("needs at least one seed, one game and one job")
    if not os.access(args.binary, os.X_OK):
        parser.error(f"{args.binary} is not an executable (build first)")
    if args.assets and not os.path.isdir(args.assets):
        parser.error(f"--assets {args.assets} is not a directory")

    out = os.path.abspath(args.out)
    runs_dir = os.path.join(out, "runs")
    if not args.reread:
        shutil.rmtree(runs_dir, ignore_errors=True)
        os.makedirs(runs_dir)
    elif not os.path.isdir(runs_dir):
        parser.error(f"--reread: {runs_dir} holds no runs")
    data_root = os.path.abspath(args.data_root) if args.data_root else runs_dir
    if args.data_root:
        if not os.path.isdir(data_root):
            parser.error(f"--data-root {args.data_root} is not a directory")
        data_root = os.path.join(data_root, f"balance-{os.getpid()}")
        shutil.rmtree(data_root, ignore_errors=True)
        os.makedirs(data_root)
    sizes = data_sizes(args.assets)
    jobs = []
    for seed in seeds:
        jobs.append(("main", seed, None, args.games, os.path.join(runs_dir, f"seed-{seed}"), args.assets))
    cases = control_cases(args.assets) if args.control_games else []
    for c, case in enumerate(cases):
        folder = os.path.join(runs_dir, f"control-{c}-assets")
        if not args.reread:
            controlled_assets(args.assets, folder, case["save"])
        for seed in control_seeds:
            jobs.append(("control", seed, c, args.control_games, os.path.join(runs_dir, f"control-{c}-seed-{seed}"), folder))

    runs, control_lines, failed = {}, {}, []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        run = reread if args.reread else play
        futures = {pool.submit(run, args.binary, games, seed, os.path.join(data_root, os.path.basename(folder) + "-data"),
                               assets, folder + ".log"): (kind, seed, c)
                   for kind, seed, c, games, folder, assets in jobs}
        for future in concurrent.futures.as_completed(futures):
            kind, seed, c = futures[future]
            try:
                lines = future.result()
            except RunFailed as e:
                failed.append(str(e))
                continue
            prefix = f"seed-{seed}" if kind == "main" else f"control-{c}-seed-{seed}"
            with open(os.path.join(runs_dir, prefix + ".jsonl"), "w", encoding="utf-8") as f:
                f.write("".join(json.dumps(line) + "\n" for line in lines))
            if kind == "main":
                runs[seed] = lines
            else:
                control_lines.setdefault(c, []).extend(lines)
    if args.data_root:
        shutil.rmtree(data_root, ignore_errors=True)
    for message in failed:
        print(f"balance-report: {message}", file=sys.stderr)
    if not runs:
        return 1
    runs = dict(sorted(runs.items()))

    control = []
    for c, case in enumerate(cases):
        lines = control_lines.get(c, [])
        if not lines:
            continue
        entry = {k: v for k, v in case.items() if k != "save"}
        entry.update(score=mean([g["score"] for g in lines]),
                     # The x3 games are left out: the reward of a plain game is what an upgrade changes.
                     reward=mean([g["reward"] for g in lines if g["reward_kind"] == "plain"]), games=len(lines))
        control.append(entry)

    catalogue = catalogue_sizes(sizes, next(iter(runs.values())))
    write_report(out, args, runs, catalogue, control)
    plot(out, runs)
    print(f"balance-report: wrote {os.path.join(out, 'report.md')}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
