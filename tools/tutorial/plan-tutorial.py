#!/usr/bin/env python3
"""Writes the input timeline that plays the whole tutorial from the title screen.

The game is deterministic headless, so the timeline is found by replaying it: each step runs the
game with the timeline so far, looks at when the training enemy comes and when its blow lands,
and tries the knight's answer a few frames apart until the event that marks the phase appears.
Run it again after a change of the knight's or the enemies' tuning:

  python3 tools/tutorial/plan-tutorial.py build/release/vantorel tools/screenshots/tutorial-flow.txt
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

GAME = sys.argv[1] if len(sys.argv) > 1 else "build/release/vantorel"
OUT = sys.argv[2] if len(sys.argv) > 2 else "tools/screenshots/tutorial-flow.txt"
WORK = tempfile.mkdtemp(prefix="tutorial-plan-")

# The title, the permission notice, the start button, yes to the tutorial, then running right.
BASE = [
    (20, "click DialogPanel.btn_sure_one"),
    (60, "click StartPanel.btn_startGame"),
    (100, "click DialogPanel.btn_sure_double"),
    (130, "stick 1"),
    (300, "stick 0"),
]
KNIGHT = "Knight_Girls"


def run(cmds, frames, dumps=()):
    data = os.path.join(WORK, "data")
    shutil.rmtree(data, ignore_errors=True)
    script = os.path.join(WORK, "script.txt")
    with open(script, "w") as f:
        for fr, c in sorted(cmds, key=lambda x: x[0]):
            f.write(f"{fr} {c}\n")
    args = [GAME, "--headless", "--frames", str(frames), "--input", script, "--data-dir", data,
            "--events", os.path.join(WORK, "ev.jsonl"), "--dump-state", os.path.join(WORK, "st.json")]
    for d in dumps:
        args += ["--dump-at", f"{d}:{os.path.join(WORK, f'd{d}.json')}"]
    r = subprocess.run(args, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"the game failed ({r.returncode}): {r.stdout[-800:]} {r.stderr[-800:]}")
    events = [json.loads(l) for l in open(os.path.join(WORK, "ev.jsonl"))]
    out = {d: json.load(open(os.path.join(WORK, f"d{d}.json"))) for d in dumps}
    return events, out


def first(events, pred, after=0):
    for e in events:
        if e["frame"] > after and pred(e):
            return e
    return None


def phase_start(events, phase):
    e = first(events, lambda e: e["kind"] == "tutorialPhase" and e["phase"] == phase)
    return e["frame"] if e else None


def enemy_of(dump):
    for c in dump.get("characters", []):
        if c["name"] != KNIGHT and not c["dead"]:
            return c
    return None


def finished(events, phase, after):
    return first(events, lambda e: e["kind"] == "tutorialState" and e["phase"] == phase and e["state"] == "Finish", after)


def wait_for_phase(cmds, phase, horizon=1500):
    base = max(f for f, _ in cmds)
    events, _ = run(cmds, base + horizon)
    f = phase_start(events, phase)
    if f is None:
        save(cmds, OUT + ".partial")
        sys.exit(f"{phase} never began (the timeline so far: {OUT}.partial)")
    print(f"{phase} begins at frame {f}", flush=True)
    return f


def face_and_close(cmds, start, reach=2.2):
    """The frame the enemy comes within reach, with the knight turned towards it first."""
    for window in range(start, start + 1200, 240):
        dumps = list(range(window + 2, window + 242, 3))
        _, ds = run(cmds, dumps[-1], dumps)
        for d in dumps:
            k, e = ds[d]["knight"], enemy_of(ds[d])
            if not e:
                continue
            if abs(e["x"] - k["x"]) < reach + 6 and (e["x"] > k["x"]) != (k["facing"] > 0):
                # turn: the stick towards it for the few frames a turn takes
                cmds.append((d, f"stick {1 if e['x'] > k['x'] else -1}"))
                cmds.append((d + 3, "stick 0"))
                return face_and_close(cmds, d + 4, reach)
            if abs(e["x"] - k["x"]) < reach:
                return d
    save(cmds, OUT + ".partial")
    sys.exit(f"the enemy never came within reach after frame {start} (the timeline so far: {OUT}.partial)")


def blow_lands(cmds, start, horizon=900):
    """Frame of the training enemy's first blow on the knight after `start`, with no answer."""
    events, _ = run(cmds, start + horizon)
    e = first(events, lambda e: e["kind"] == "hit" and e["target"] == KNIGHT and e["attacker"] != KNIGHT, start)
    return e["frame"] if e else None


def answer_blow(cmds, start, make, wanted, phase, lead=range(2, 40)):
    """Tries the answer `make(frame)` `lead` frames before each coming blow until `wanted` appears."""
    at = start
    for _ in range(12):
        hit = blow_lands(cmds, at)
        if hit is None:
            sys.exit(f"{phase}: no blow after frame {at}")
        for k in lead:
            trial = cmds + make(hit - k)
            events, _ = run(trial, hit + 60)
            if first(events, wanted, hit - k - 1) and finished(events, phase, start):
                cmds[:] = trial
                return hit - k
        at = hit + 1
    sys.exit(f"{phase}: no answer found")


def kill(cmds, start, phase, reach=2.8):
    """Swings at the enemy whenever it is in reach until it dies; returns the frame of the death."""
    f = start
    for _ in range(80):
        events, _ = run(cmds, f + 240)
        dead = first(events, lambda e: e["kind"] == "dead" and e["who"] != KNIGHT, start)
        if dead:
            return dead["frame"]
        f = face_and_close(cmds, f, reach)
        cmds.append((f, "press attack"))
        f += 14
    sys.exit(f"{phase}: the enemy would not die")


def save(cmds, path):
    with open(path, "w") as out:
        for fr, c in sorted(cmds, key=lambda x: x[0]):
            out.write(f"{fr} {c}\n")


def main():
    cmds = list(BASE)
    STOP = os.environ.get("PLAN_STOP")

    # Attack: one sword hit on the soul, then finish it.
    f = wait_for_phase(cmds, "Attack")
    f = face_and_close(cmds, f)
    cmds.append((f, "press attack"))
    kill(cmds, f + 14, "Attack")

    # Held parry: a swing that meets the skeleton's.
    f = wait_for_phase(cmds, "HoldParry")
    if STOP == "HoldParry":
        return save(cmds, OUT)
    f = face_and_close(cmds, f, 3.0)
    f = answer_blow(cmds, f, lambda fr: [(fr, "press attack")], lambda e: e["kind"] == "clash", "HoldParry",
                    range(8, 18))
    kill(cmds, f + 30, "HoldParry")

    # Shield: hold it while the wolf strikes, then finish the wolf.
    f = wait_for_phase(cmds, "Shield")
    f = face_and_close(cmds, f, 6.0)
    f = answer_blow(cmds, f, lambda fr: [(fr, "press shield"), (fr + 60, "release shield")],
                    lambda e: e["kind"] == "block", "Shield", range(24, 56, 4))
    kill(cmds, f + 62, "Shield")

    # Parry: the shield raised just before the skeleton's blow.
    f = wait_for_phase(cmds, "Parry")
    f = face_and_close(cmds, f, 3.0)
    f = answer_blow(cmds, f, lambda fr: [(fr, "press shield"), (fr + 30, "release shield")],
                    lambda e: e["kind"] == "parry", "Parry", range(1, 20))
    kill(cmds, f + 32, "Parry")

    # Dash: one dash, then finish the wolf.
    f = wait_for_phase(cmds, "Dash")
    f = face_and_close(cmds, f, 8.0)
    cmds.append((f, "press dash"))
    kill(cmds, f + 30, "Dash")

    # Perfect dash: through the skeleton's blow.
    f = wait_for_phase(cmds, "PerfectDash")
    f = face_and_close(cmds, f, 3.0)
    f = answer_blow(cmds, f, lambda fr: [(fr, "press dash")], lambda e: e["kind"] == "perfectDash", "PerfectDash",
                    range(1, 25))
    kill(cmds, f + 30, "PerfectDash")

    end = wait_for_phase(cmds, "Finish")
    events, _ = run(cmds, end + 60)
    with open(OUT, "w") as out:
        out.write("# The whole tutorial from the title screen, each phase done by the knight against its\n")
        out.write("# training enemy; written by tools/tutorial/plan-tutorial.py (run it again after retuning).\n")
        out.write(f"# The tutorial is finished at frame {end}.\n")
        for fr, c in sorted(cmds, key=lambda x: x[0]):
            out.write(f"{fr} {c}\n")
    print(f"finished at frame {end}; {len(cmds)} commands in {OUT}")
    shutil.rmtree(WORK, ignore_errors=True)


main()
