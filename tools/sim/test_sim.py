#!/usr/bin/python3
"""The sim's reading of a run, on hand-made event files: who felled the knight, what counts as a
stuck run, the counters; and the PNG it draws decodes. Then two real runs through the binary."""
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sim  # noqa: E402

BINARY = os.environ.get("VANTOREL_BINARY", "")


def write_events(folder, events, dump=None):
    ev, st = os.path.join(folder, "events.jsonl"), os.path.join(folder, "state.json")
    with open(ev, "w") as f:
        for e in events:
            f.write(json.dumps(e) + "\n")
    with open(st, "w") as f:
        json.dump(dump or {"time": events[-1]["t"] if events else 0, "phase": 1, "kills": 3, "score": 40}, f)
    return ev, st


def knight_death(frame, t):
    return {"kind": "dead", "who": sim.KNIGHT, "frame": frame, "t": t}


class ReadingARun(unittest.TestCase):
    def read(self, events, dump=None):
        with tempfile.TemporaryDirectory() as d:
            ev, st = write_events(d, events, dump)
            return sim.summarise_run(1, "1", 0, ev, st, 1000)

    def test_the_killer_is_named_from_the_fatal_blow_or_the_strike_just_before(self):
        cases = [
            ("the blow logged after the death", [
                {"kind": "hit", "attacker": "Soul", "target": sim.KNIGHT, "dead": False, "frame": 10, "t": 1},
                knight_death(50, 5.0),
                {"kind": "hit", "attacker": "Wolf", "target": sim.KNIGHT, "dead": True, "frame": 50, "t": 5.0},
                {"kind": "hit", "attacker": "Hat", "target": sim.KNIGHT, "dead": True, "frame": 51, "t": 5.1}], "Wolf"),
            ("a lightning strike: no hit, a shake", [
                {"kind": "state", "who": "Skeleton", "state": "ATTACK_MELEE", "frame": 30, "t": 3},
                {"kind": "cameraShake", "source": "LightningMage", "frame": 45, "t": 4.5},
                {"kind": "hurt", "target": sim.KNIGHT, "hp": 0, "frame": 50, "t": 5.0},
                knight_death(50, 5.0)], "LightningMage"),
            ("the knight's own shake is not a killer", [
                {"kind": "state", "who": "Hat", "state": "ATTACK_OTHER", "frame": 40, "t": 4},
                {"kind": "cameraShake", "source": sim.KNIGHT, "frame": 50, "t": 5.0},
                knight_death(50, 5.0)], "Hat"),
            ("nothing seen", [knight_death(50, 5.0)], "unknown"),
            ("an eye split off another is counted as an eye", [
                knight_death(50, 5.0),
                {"kind": "hit", "attacker": "Eye_1_0", "target": sim.KNIGHT, "dead": True, "frame": 50, "t": 5.0}], "Eye"),
            ("the mage's bolt keeps its name", [
                knight_death(50, 5.0),
                {"kind": "hit", "attacker": "Magican_Bullet", "target": sim.KNIGHT, "dead": True, "frame": 50, "t": 5.0}],
             "Magican_Bullet"),
        ]
        for name, events, killer in cases:
            with self.subTest(name):
                row = self.read(events)
                self.assertEqual(row["killed_by"], killer)
                self.assertEqual(row["died"], 1)
                self.assertAlmostEqual(row["survival_s"], 5.0)

    def test_a_minute_without_a_blow_while_alive_is_stuck(self):
        hit = lambda t: {"kind": "hit", "attacker": "Soul", "target": sim.KNIGHT, "dead": False, "frame": int(t * 60), "t": t}
        cases = [
            ("blows all along", [hit(t) for t in range(0, 300, 30)], 0, None, {"time": 300}),
            ("a gap of 61 s", [hit(10), hit(71.5), hit(80)], 1, 10, {"time": 80}),
            ("quiet since the last blow to the end", [hit(10)], 1, 10, {"time": 100}),
            ("quiet after the death does not count", [hit(10), knight_death(700, 11.0), hit(200)], 0, None, {"time": 400}),
        ]
        for name, events, stuck, at, dump in cases:
            with self.subTest(name):
                row = self.read(events, dump)
                self.assertEqual(row["stuck"], stuck)
                self.assertEqual(row["stuck_at_s"], "" if at is None else at)

    def test_counters_stop_at_the_death(self):
        events = [
            {"kind": "block", "who": sim.KNIGHT, "frame": 1, "t": 0.1},
            {"kind": "parry", "who": sim.KNIGHT, "frame": 2, "t": 0.2},
            {"kind": "clash", "frame": 3, "t": 0.3},
            {"kind": "perfectDash", "frame": 4, "t": 0.4},
            {"kind": "propUse", "prop": "ArmorProp", "frame": 5, "t": 0.5},
            {"kind": "bossEnter", "who": "Human_Boss", "enemy": "Human", "frame": 6, "t": 0.6},
            {"kind": "kill", "enemy": "Human", "frame": 7, "t": 0.7},
            {"kind": "bossEnter", "who": "M", "enemy": "Minoraur", "frame": 8, "t": 0.8},
            {"kind": "hit", "attacker": sim.KNIGHT, "target": "Soul", "counted": True, "frame": 8, "t": 0.8},
            {"kind": "hit", "attacker": sim.KNIGHT, "target": "Soul", "counted": False, "frame": 8, "t": 0.8},
            {"kind": "hurt", "target": sim.KNIGHT, "counted": True, "shielded": False, "frame": 8, "t": 0.8},
            {"kind": "hurt", "target": sim.KNIGHT, "counted": True, "shielded": True, "frame": 8, "t": 0.8},
            {"kind": "hurt", "target": "Soul", "counted": True, "shielded": False, "frame": 8, "t": 0.8},
            knight_death(9, 0.9),
            {"kind": "hit", "attacker": sim.KNIGHT, "target": "Soul", "counted": True, "frame": 10, "t": 1.0},
            {"kind": "parry", "who": sim.KNIGHT, "frame": 10, "t": 1.0},
            {"kind": "propUse", "prop": "ArmorProp", "frame": 11, "t": 1.1},
        ]
        row = self.read(events)
        self.assertEqual((row["blocks"], row["parries"], row["clashes"], row["perfect_dashes"], row["pickups"]), (1, 1, 1, 1, 1))
        self.assertEqual(row["bosses_met"], "Human+Minoraur")
        self.assertEqual(row["bosses_killed"], "Human")
        self.assertEqual((row["first_kill_s"], row["blows_landed"], row["blows_taken"]), (0.7, 1, 1))
        self.assertAlmostEqual(row["boss_fight_s"], 0.1)


class TheCurve(unittest.TestCase):
    def test_the_png_decodes_to_its_size_with_a_line_per_skill(self):
        rows = [{"skill": s, "survival_s": t, "died": 1, "phase": p}
                for s, t, p in [("0", 30, 0), ("0", 50, 1), ("1", 120, 2), ("1", 300, 3)]]
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "c.png")
            sim.survival_png(rows, ["0", "1"], path)
            with open(path, "rb") as f:
                data = f.read()
        self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
        pos, idat, size = 8, b"", None
        while pos < len(data):
            n, tag = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + n]
            self.assertEqual(struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])[0], zlib.crc32(tag + body) & 0xffffffff)
            if tag == b"IHDR":
                size = struct.unpack(">II", body[:8])
            if tag == b"IDAT":
                idat += body
            pos += 12 + n
        w, h = size
        raw = zlib.decompress(idat)
        self.assertEqual(len(raw), h * (1 + 3 * w))
        colours = {bytes(raw[y * (1 + 3 * w) + 1 + 3 * x:y * (1 + 3 * w) + 4 + 3 * x]) for y in range(h) for x in range(0, w, 3)}
        for c in sim.PALETTE[:2]:
            self.assertIn(bytes(c), colours)


@unittest.skipUnless(BINARY and os.access(BINARY, os.X_OK), "VANTOREL_BINARY not given")
class RealRuns(unittest.TestCase):
    def test_two_short_runs_give_a_csv_a_table_and_a_curve(self):
        with tempfile.TemporaryDirectory() as d:
            r = subprocess.run([sys.executable, os.path.join(os.path.dirname(sim.__file__), "sim.py"), "--binary", BINARY,
                                "--skills", "0,1", "--seeds", "2", "--jobs", "2", "--minutes", "1", "--out", d],
                               capture_output=True, text=True)
            self.assertIn(r.returncode, (0, 1), r.stdout + r.stderr)
            with open(os.path.join(d, "runs.csv")) as f:
                lines = f.read().splitlines()
            self.assertEqual(lines[0].split(","), sim.COLUMNS)
            self.assertEqual(len(lines), 5)
            self.assertTrue(os.path.getsize(os.path.join(d, "survival.png")) > 1000)
            with open(os.path.join(d, "summary.md")) as f:
                self.assertIn("| 1 | 2 |", f.read())


if __name__ == "__main__":
    unittest.main()
