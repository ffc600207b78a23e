#!/usr/bin/env python3
"""Fails unless the built-in player's output shows GAMES whole games, each scored and saved, and the
save file holds the money, experience and the counts of skins and maps owned of the last one:
check-autoplay.py GAMES LINES SAVE_JSON
LINES: the stdout of `rollcrash --headless --autoplay GAMES`; SAVE_JSON: `rollcrash --dump-save` of its save."""
import json
import sys

NUMBERS = ("game", "score", "reward", "money", "xp", "level", "vehicles_hit", "frames")


class Bad(Exception):
    pass


def is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def check_game(number, text):
    where = f"autoplay line {number}"
    try:
        game = json.loads(text)
    except json.JSONDecodeError as e:
        raise Bad(f"{where} is not JSON ({e}): {text}") from None
    if not isinstance(game, dict):
        raise Bad(f"{where} is not a JSON object: {text}")
    for field in NUMBERS:
        if not is_int(game.get(field)):
            raise Bad(f"{where} has no whole number \"{field}\": {text}")
    if not isinstance(game.get("map"), str) or not game["map"]:
        raise Bad(f"{where} has no \"map\" name: {text}")
    if game["game"] != number:
        raise Bad(f"{where} is game {game['game']}, {number} expected")
    if game["score"] <= 0:
        raise Bad(f"game {number} scored {game['score']}")
    if not isinstance(game.get("blast"), bool):
        raise Bad(f"{where} has no true or false \"blast\": {text}")
    if game.get("saved") is not True:
        raise Bad(f"game {number} was not saved: \"saved\": {json.dumps(game.get('saved'))}")
    return game


def check(games, lines_path, save_path):
    with open(lines_path, encoding="utf-8") as f:
        lines = [line for line in f.read().splitlines() if line.strip()]
    if len(lines) != games:
        raise Bad(f"{lines_path}: {len(lines)} autoplay lines, {games} expected")
    last = [check_game(i + 1, line) for i, line in enumerate(lines)][-1]
    with open(save_path, encoding="utf-8") as f:
        try:
            save = json.load(f)
        except json.JSONDecodeError as e:
            raise Bad(f"{save_path}: the dumped save is not JSON ({e})") from None
    for key, field in (("Money", "money"), ("XP", "xp")):
        if save.get(key) != last[field]:
            raise Bad(f"the save holds {key} {save.get(key)}, the last game ended with {field} {last[field]}")
    for key, field in (("Skins", "skins_owned"), ("Maps", "maps_owned")):
        if not isinstance(save.get(key), list) or len(save[key]) != last.get(field):
            raise Bad(f"the save holds {key} {save.get(key)}, the last game ended with {field} {last.get(field)}")


def main():
    if len(sys.argv) != 4 or not sys.argv[1].isdigit() or int(sys.argv[1]) < 1:
        print("usage: check-autoplay.py GAMES LINES SAVE_JSON")
        return 2
    try:
        check(int(sys.argv[1]), sys.argv[2], sys.argv[3])
    except (Bad, OSError) as e:
        print(e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
