#!/usr/bin/python3
"""Seeded headless runs of the bot, many at once: a CSV row per run, a summary table and a
survival curve. Python's standard library only (the PNG is written here, with zlib).

  tools/sim/sim.py --skills 0,0.5,1 --seeds 20 --jobs 4 --out build/sim

Each run is `vantorel --headless --bot SKILL --seed N --scene arena` until the knight falls or
--minutes of game time pass; what happened is read from its events and its final state.
"""
import argparse
import csv
import json
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor

KNIGHT = "Knight_Girls"
BOSSES = ("Human", "Minoraur")
STUCK_SECONDS = 60.0
PHASES = 8

COLUMNS = ["seed", "skill", "exit", "survival_s", "died", "stuck", "stuck_at_s", "phase", "kills", "score",
           "killed_by", "blocks", "parries", "clashes", "perfect_dashes", "pickups", "bosses_met",
           "bosses_killed", "first_kill_s", "blows_landed", "blows_taken", "boss_fight_s", "frame_ms_p50", "frame_ms_p95", "frame_ms_p99", "frame_ms_max", "peak_kb"]


def read_events(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            try:
                yield json.loads(line)
            except ValueError:
                continue


def kind_of(name):
    """The kind behind an object's name: the eyes an eye splits into are named Eye_0, Eye_1, Eye_1_0..."""
    return re.sub(r"(_\d+)+$", "", name or "")


def killer_of(recent, death_frame):
    """Who felled the knight: the blow that killed it, else whoever struck (a shake, a swing) just before."""
    for e in reversed(recent):
        if e.get("kind") == "hit" and e.get("target") == KNIGHT and e.get("dead"):
            return e.get("attacker", "unknown")
    for e in reversed(recent):
        if death_frame - e.get("frame", 0) > 90:
            break
        if e.get("kind") == "hit" and e.get("target") == KNIGHT:
            return e.get("attacker", "unknown")
        if e.get("kind") == "cameraShake" and e.get("source") not in (None, KNIGHT):
            return e["source"]
        if e.get("kind") == "state" and e.get("who") != KNIGHT and str(e.get("state", "")).startswith("ATTACK"):
            return e["who"]
    return "unknown"


def summarise_run(seed, skill, code, events_path, dump_path, peak_kb):
    row = {c: 0 for c in COLUMNS}
    row.update(seed=seed, skill=skill, exit=code, killed_by="", peak_kb=peak_kb, stuck_at_s="", first_kill_s="",
               boss_fight_s="")
    boss_since = {}  # boss kind -> when its current life entered
    fights = []
    met, killed = set(), set()
    recent = []  # the last events, to name a killer
    last_progress = 0.0
    died_at = None
    death_frame = -1
    t = 0.0
    stuck_at = None
    if os.path.exists(events_path):
        for e in read_events(events_path):
            kind = e.get("kind")
            t = e.get("t", t)
            if died_at is not None:
                # The fatal blow is logged after the death it causes, in the same frame.
                if (not row["killed_by"] and e.get("frame") == death_frame and kind == "hit"
                        and e.get("target") == KNIGHT):
                    row["killed_by"] = e.get("attacker", "unknown")
                continue
            if kind != "animEvent" and kind != "sound":
                recent.append(e)
                if len(recent) > 200:
                    del recent[:100]
            # Progress: a blow lands or a kill is made. A run that goes a minute without either is stuck.
            if kind in ("hit", "hurt", "kill"):
                if stuck_at is None and t - last_progress > STUCK_SECONDS:
                    stuck_at = last_progress
                last_progress = t
            if kind == "block":
                row["blocks"] += 1
            elif kind == "parry":
                row["parries"] += 1
            elif kind == "clash":
                row["clashes"] += 1
            elif kind == "perfectDash":
                row["perfect_dashes"] += 1
            elif kind == "propUse":
                row["pickups"] += 1
            elif kind == "bossEnter":
                met.add(e.get("enemy") or e.get("who"))
                boss_since[e.get("enemy")] = t
            elif kind == "kill":
                if row["first_kill_s"] == "":
                    row["first_kill_s"] = round(t, 2)
                if e.get("enemy") in BOSSES:
                    killed.add(e.get("enemy"))
                    if e.get("enemy") in boss_since:
                        fights.append(t - boss_since.pop(e.get("enemy")))
            elif kind == "hit" and e.get("attacker") == KNIGHT and e.get("counted"):
                row["blows_landed"] += 1
            elif kind == "hurt" and e.get("target") == KNIGHT and e.get("counted") and not e.get("shielded"):
                row["blows_taken"] += 1
            elif kind == "dead" and e.get("who") == KNIGHT:
                died_at = t
                death_frame = e.get("frame", 0)
    if died_at is not None and not row["killed_by"]:
        row["killed_by"] = killer_of(recent, death_frame)
    row["killed_by"] = kind_of(row["killed_by"])
    dump = {}
    if os.path.exists(dump_path):
        try:
            with open(dump_path, encoding="utf-8") as f:
                dump = json.load(f)
        except ValueError:
            dump = {}
    end_t = died_at if died_at is not None else dump.get("time", t)
    if died_at is None and stuck_at is None and end_t - last_progress > STUCK_SECONDS:
        stuck_at = last_progress
    row["died"] = int(died_at is not None)
    row["survival_s"] = round(end_t, 2)
    row["stuck"] = int(stuck_at is not None)
    row["stuck_at_s"] = "" if stuck_at is None else round(stuck_at, 2)
    row["phase"] = dump.get("phase", 0)
    row["kills"] = dump.get("kills", 0)
    row["score"] = dump.get("score", 0)
    row["bosses_met"] = "+".join(sorted(m for m in met if m))
    row["boss_fight_s"] = round(statistics.mean(fights), 2) if fights else ""
    row["bosses_killed"] = "+".join(sorted(killed))
    perf = dump.get("perf", {}).get("frameMs", {})
    for q in ("p50", "p95", "p99", "max"):
        row["frame_ms_" + q] = round(perf.get(q, 0.0), 4)
    return row


def run_one(binary, skill, seed, frames, work):
    folder = os.path.join(work, "s%s-%d" % (skill, seed))
    os.makedirs(folder, exist_ok=True)
    events, dump = os.path.join(folder, "events.jsonl"), os.path.join(folder, "state.json")
    cmd = [binary, "--headless", "--bot", str(skill), "--seed", str(seed), "--scene", "arena", "--frames", str(frames),
           "--data-dir", os.path.join(folder, "data"), "--events", events, "--dump-state", dump, "--log-level", "off"]
    with open(os.path.join(folder, "output.txt"), "wb") as out:
        proc = subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
    return summarise_run(seed, skill, proc.returncode, events, dump, usage.ru_maxrss)


# ---- the summary -----------------------------------------------------------------------------

def summary_table(rows, skills):
    lines = []
    head = ["skill", "runs", "crashed", "stuck", "died", "survival s median", "mean", "phase median", "max",
            "kills mean", "score mean", "blocks", "parries", "clashes", "perf.dashes", "pickups", "bosses met",
            "boss kills", "frame ms p99", "peak MB"]
    lines.append("| " + " | ".join(head) + " |")
    lines.append("|" + "---|" * len(head))
    for s in skills:
        rs = [r for r in rows if r["skill"] == s]
        if not rs:
            continue
        surv = [r["survival_s"] for r in rs]
        phase = [r["phase"] for r in rs]
        mean = lambda k: statistics.mean(r[k] for r in rs)
        cells = [s, len(rs), sum(r["exit"] != 0 for r in rs), sum(r["stuck"] for r in rs), sum(r["died"] for r in rs),
                 "%.0f" % statistics.median(surv), "%.0f" % statistics.mean(surv), "%g" % statistics.median(phase),
                 max(phase), "%.1f" % mean("kills"), "%.0f" % mean("score"), "%.1f" % mean("blocks"),
                 "%.1f" % mean("parries"), "%.2f" % mean("clashes"), "%.2f" % mean("perfect_dashes"),
                 "%.2f" % mean("pickups"), sum(bool(r["bosses_met"]) for r in rs),
                 sum(bool(r["bosses_killed"]) for r in rs), "%.3f" % max(r["frame_ms_p99"] for r in rs),
                 "%.1f" % (max(r["peak_kb"] for r in rs) / 1024.0)]
        lines.append("| " + " | ".join(str(c) for c in cells) + " |")
    lines.append("")
    lines.append("Deaths by enemy kind (share of the runs that died):")
    for s in skills:
        rs = [r for r in rows if r["skill"] == s and r["died"]]
        counts = {}
        for r in rs:
            counts[r["killed_by"]] = counts.get(r["killed_by"], 0) + 1
        parts = ["%s %d" % (k, v) for k, v in sorted(counts.items(), key=lambda kv: -kv[1])]
        lines.append("  skill %s: %s" % (s, ", ".join(parts) if parts else "none"))
    lines.append("")
    lines.append("Deaths by phase:")
    for s in skills:
        rs = [r for r in rows if r["skill"] == s and r["died"]]
        counts = [sum(r["phase"] == p for r in rs) for p in range(PHASES)]
        lines.append("  skill %s: %s" % (s, "  ".join("%d:%d" % (p, c) for p, c in enumerate(counts) if c)))
    lines.append("")
    lines.append("Against the pace targets (first kill within ~10 s; 3-6 blows a normal kill; 5-8 unblocked blows survived;")
    lines.append("a boss fight of 30-90 s for a good player):")
    for s in skills:
        rs = [r for r in rows if r["skill"] == s]
        firsts = [r["first_kill_s"] for r in rs if r["first_kill_s"] != ""]
        kills = sum(r["kills"] for r in rs)
        taken = [r["blows_taken"] for r in rs if r["died"]]
        fights = [r["boss_fight_s"] for r in rs if r["boss_fight_s"] != ""]
        lines.append("  skill %s: first kill median %s s; %.1f blows landed a kill; %s unblocked blows taken before falling (median);"
                     " boss fight %s" % (
                         s, "%.1f" % statistics.median(firsts) if firsts else "-",
                         sum(r["blows_landed"] for r in rs) / kills if kills else 0.0,
                         "%g" % statistics.median(taken) if taken else "-",
                         ("median %.0f s over %d kills" % (statistics.median(fights), len(fights))) if fights else "never won"))
    stuck = [r for r in rows if r["stuck"]]
    crashed = [r for r in rows if r["exit"] != 0]
    lines.append("")
    lines.append("Stuck runs (no blow landed for %d s of game time): %s" % (
        STUCK_SECONDS, ", ".join("skill %s seed %d at %s s" % (r["skill"], r["seed"], r["stuck_at_s"]) for r in stuck)
        if stuck else "none"))
    lines.append("Crashed runs: %s" % (", ".join("skill %s seed %d (exit %d)" % (r["skill"], r["seed"], r["exit"])
                                                for r in crashed) if crashed else "none"))
    return "\n".join(lines)


# ---- the survival curve: a PNG of our own ------------------------------------------------------

# 3x5 glyphs, a row a string of three bits.
FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111", ".": "000000000000010", " ": "000000000000000",
    "a": "000011101101011", "e": "000111111100111", "h": "100100111101101", "i": "010000010010010",
    "k": "100101110101101", "l": "010010010010010", "m": "000111111101101", "p": "000111101111100",
    "r": "000111100100100", "s": "000011110001110", "t": "010111010010011", "v": "000101101101010",
    "(": "001010010010001", ")": "100010010010100", "%": "101001010100101", "/": "001001010100100",
    "n": "000110101101101", "o": "000111101101111", "g": "000111101111001", "u": "000101101101111",
    "d": "001011101101011", "c": "000111100100111", "b": "100110101101110", "f": "011010111010010",
    "w": "000101101111111", "y": "101101111001110", "x": "000101010101101",
}
PALETTE = [(200, 60, 50), (230, 160, 30), (60, 140, 60), (40, 100, 200), (140, 70, 180), (20, 20, 20)]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(b"\xff" * (w * h * 3))

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            for x in range(min(x0, x1), max(x0, x1) + 1):
                self.dot(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=2):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.rect(x, y, x + width - 1, y + width - 1, c)

    def text(self, x, y, s, c=(0, 0, 0), scale=2):
        for ch in s.lower():
            g = FONT.get(ch, FONT[" "])
            for r in range(5):
                for col in range(3):
                    if g[r * 3 + col] == "1":
                        self.rect(x + col * scale, y + r * scale, x + col * scale + scale - 1, y + r * scale + scale - 1, c)
            x += 4 * scale

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


def survival_png(rows, skills, path):
    """Share of runs alive against game time (left) and against the phase reached (right)."""
    cv = Canvas(1200, 520)
    panels = [(70, 40, 620, 440), (700, 40, 1160, 440)]
    grey = (200, 200, 200)
    tmax = max([r["survival_s"] for r in rows] + [60.0])
    tmax = (int(tmax / 60) + 1) * 60
    for (x0, y0, x1, y1) in panels:
        for k in range(5):
            y = y1 - (y1 - y0) * k // 4
            cv.line(x0, y, x1, y, grey, 1)
            cv.text(x0 - 42, y - 5, "%d%%" % (25 * k))
        cv.line(x0, y0, x0, y1, (0, 0, 0), 2)
        cv.line(x0, y1, x1, y1, (0, 0, 0), 2)
    (ax0, ay0, ax1, ay1), (bx0, by0, bx1, by1) = panels
    cv.text(ax0, 12, "share alive vs game time (s)")
    cv.text(bx0, 12, "share that reached each phase")
    step = 60 if tmax <= 600 else 120 if tmax <= 1200 else 300
    for s in range(0, int(tmax) + 1, step):
        x = ax0 + (ax1 - ax0) * s / tmax
        cv.line(round(x), ay1, round(x), ay1 + 5, (0, 0, 0), 1)
        cv.text(round(x) - 8, ay1 + 10, str(s))
    for p in range(PHASES):
        x = bx0 + (bx1 - bx0) * p / (PHASES - 1)
        cv.line(round(x), by1, round(x), by1 + 5, (0, 0, 0), 1)
        cv.text(round(x) - 3, by1 + 10, str(p))
    for i, s in enumerate(skills):
        rs = [r for r in rows if r["skill"] == s]
        if not rs:
            continue
        c = PALETTE[i % len(PALETTE)]
        n = len(rs)
        # Against time: a step down at each death.
        deaths = sorted(r["survival_s"] for r in rs if r["died"])
        alive, px, py = n, ax0, ay0
        for t in deaths:
            x = round(ax0 + (ax1 - ax0) * t / tmax)
            cv.line(px, py, x, py, c)
            alive -= 1
            y = round(ay1 - (ay1 - ay0) * alive / n)
            cv.line(x, py, x, y, c)
            px, py = x, y
        cv.line(px, py, ax1, py, c)
        # Against phase: the share that entered each phase and had not fallen before it.
        prev = None
        for p in range(PHASES):
            share = sum(1 for r in rs if r["phase"] > p or (r["phase"] == p)) / n
            x = round(bx0 + (bx1 - bx0) * p / (PHASES - 1))
            y = round(by1 - (by1 - by0) * share)
            if prev:
                cv.line(prev[0], prev[1], x, prev[1], c)
                cv.line(x, prev[1], x, y, c)
            prev = (x, y)
        cv.rect(ax0 + 10 + i * 150, ay1 + 32, ax0 + 30 + i * 150, ay1 + 44, c)
        cv.text(ax0 + 36 + i * 150, ay1 + 33, "skill %s (%d)" % (s, n))
    cv.png(path)


def read_csv(path):
    """Rows as the runs gave them: numbers back to numbers, the blanks of optional figures kept."""
    rows = []
    with open(path, newline="") as f:
        for r in csv.DictReader(f):
            for k, v in r.items():
                if k in ("skill", "killed_by", "bosses_met", "bosses_killed") or v == "":
                    continue
                r[k] = float(v) if any(ch in v for ch in ".e") else int(v)
            rows.append(r)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(here, "..", "..", "build", "release", "vantorel"))
    ap.add_argument("--skills", default="0,1", help="comma-separated bot skills, 0 to 1")
    ap.add_argument("--seeds", type=int, default=20, help="runs per skill, seeds FIRST..FIRST+N-1")
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4, help="runs at once (one process each)")
    ap.add_argument("--minutes", type=float, default=20.0, help="game minutes a run may last at most")
    ap.add_argument("--out", default="build/sim", help="folder for runs.csv, summary.md and survival.png")
    ap.add_argument("--keep", action="store_true", help="keep every run's events and state")
    ap.add_argument("--from-csv", help="no runs: the table and the curve again from a runs.csv written before")
    a = ap.parse_args()
    if a.from_csv:
        rows = read_csv(a.from_csv)
        skills = sorted({r["skill"] for r in rows}, key=float)
        os.makedirs(a.out, exist_ok=True)
        table = summary_table(rows, skills)
        with open(os.path.join(a.out, "summary.md"), "w") as f:
            f.write(table + "\n")
        survival_png(rows, skills, os.path.join(a.out, "survival.png"))
        print(table)
        return 0
    skills = [s.strip() for s in a.skills.split(",") if s.strip()]
    for s in skills:
        if not 0 <= float(s) <= 1:
            sys.exit("--skills: each skill is a number from 0 to 1; got '%s'" % s)
    if not os.access(a.binary, os.X_OK):
        sys.exit("no game binary at %s (make release, or --binary)" % a.binary)
    os.makedirs(a.out, exist_ok=True)
    frames = int(a.minutes * 60 * 60)
    work = os.path.join(a.out, "runs") if a.keep else tempfile.mkdtemp(prefix="vantorel-sim-")
    jobs = [(s, seed) for s in skills for seed in range(a.first_seed, a.first_seed + a.seeds)]
    rows = []
    with ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for row in pool.map(lambda j: run_one(os.path.abspath(a.binary), j[0], j[1], frames, work), jobs):
            rows.append(row)
            print("skill %-4s seed %-5d %6.0f s  phase %d  kills %3d  %s%s" % (
                row["skill"], row["seed"], row["survival_s"], row["phase"], row["kills"],
                ("killed by " + row["killed_by"]) if row["died"] else "alive at the end",
                "  STUCK" if row["stuck"] else ""), flush=True)
    with open(os.path.join(a.out, "runs.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=COLUMNS)
        w.writeheader()
        w.writerows(rows)
    table = summary_table(rows, skills)
    with open(os.path.join(a.out, "summary.md"), "w") as f:
        f.write(table + "\n")
    survival_png(rows, skills, os.path.join(a.out, "survival.png"))
    if not a.keep:
        subprocess.run(["rm", "-rf", work])
    print()
    print(table)
    print("\nwritten: %s/runs.csv, %s/summary.md, %s/survival.png" % (a.out, a.out, a.out))
    bad = [r for r in rows if r["exit"] != 0 or r["stuck"]]
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
