#!/usr/bin/env python3
"""The balance report's reading of the built-in player's lines: when each thing is gained, the quiet
stretches, the empty keys, money held against what is left, and the milestones, on four games."""
import importlib.util
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The script's file name has a dash, so it is loaded from its path rather than imported by name.
_script = importlib.util.spec_from_file_location("balance_report", os.path.join(HERE, "..", "..", "scripts", "balance-report.py"))
report = importlib.util.module_from_spec(_script)
_script.loader.exec_module(report)


def key(level, value, map_id=255, skin=255, money=0):
    return {"level": level, "value": value, "map": map_id, "skin": skin, "money": money}


def game(number, frames, upgrades, keys, skins_owned, money, price_left, skins_left=3, maps_left=1, level=1):
    return {"game": number, "frames": frames, "upgrades": upgrades, "keys": keys, "skins_owned": skins_owned,
            "skins_left": skins_left, "maps_owned": 2 - maps_left, "maps_left": maps_left, "money": money,
            "price_left": price_left, "level": level, "score": 1, "reward": 1, "spent": 0}


# A game of 3000 frames lasts a play minute with its menu; one of 15000 frames 4 1/3 minutes.
GAMES = [
    game(1, 3000, [0, 0, 0, 0, 0], [key(1, 3, money=1000)], 0, 1100, 1000),
    game(2, 3000, [1, 0, 0, 0, 0], [key(2, 2)], 0, 300, 500, level=2),  # every skin owned: the key is empty
    game(3, 15000, [1, 0, 0, 0, 0], [key(3, 2, skin=4)], 2, 9000, 1000, level=3),  # one skin bought, one given
    game(4, 3000, [1, 1, 1, 1, 1], [], 3, 5000, 0, skins_left=0, maps_left=0, level=4),
]


class BalanceReportTest(unittest.TestCase):
    def test_purchases_count_at_the_launch_and_keys_at_the_reward(self):
        events = [(round(minute, 3), number, what) for minute, number, what in report.gained_events(GAMES)]
        self.assertEqual(events[:4], [(1.0, 1, "level 1 key"), (1.0, 2, "traffic 1"), (2.0, 3, "1 skin bought"),
                                      (6.333, 3, "level 3 key")])
        self.assertEqual([e[1] for e in events[4:]], [4] * 5, "the last skin and the other four upgrades bought before game 4")

    def test_quiet_stretches_end_when_everything_is_owned_or_at_the_horizon(self):
        cases = [(None, 4.333, 2.0), (5.0, 3.0, 2.0), (1.5, 1.0, 0.0)]
        for horizon, longest, began in cases:
            with self.subTest(horizon=horizon):
                quiet, start = report.longest_quiet(GAMES, horizon)
                self.assertAlmostEqual(quiet, longest, places=3)
                self.assertAlmostEqual(start, began, places=3)

    def test_empty_keys_and_money_held(self):
        self.assertEqual(report.empty_keys(GAMES), [(2, 2, 2)])
        self.assertEqual(report.hoarding(GAMES), (9.0, 3, 9000, 1000), "nothing left to buy in game 4 is not hoarding")

    def test_milestones(self):
        sizes = report.catalogue_sizes({"upgrade_levels": 2, "levels": 10}, GAMES)
        self.assertEqual((sizes["maps"], sizes["skins"]), (2, 3))
        _, found = report.milestones(GAMES, sizes)
        expected = {"first thing gained": (1, 1.0), "skin 2 of 3": (3, 6.333), "skin 3 of 3": (4, 7.333),
                    "every upgrade at 1": (4, 6.333), "every upgrade at 2": None, "level 1 of 10": (1, 1.0),
                    "level 4 of 10": (4, 7.333), "level 5 of 10": None, "everything owned": (4, 7.333),
                    "map 2 of 2": (4, 7.333)}
        for name, at in expected.items():
            with self.subTest(name):
                got = found[name]
                self.assertEqual(got if got is None else (got[0], round(got[1], 3)), at)

    def test_medians_put_unreached_seeds_last(self):
        self.assertEqual(report.median_or_none([3, None, 1]), 3)
        self.assertEqual(report.median_or_none([3, None, None, 1]), float("inf"))
        self.assertEqual(report.median_or_none([4, 2]), 3)


if __name__ == "__main__":
    unittest.main()
