#!/usr/bin/env python3
"""Sums the crawl's parts per crawl: scripts/crawl-summary.py <journeys folder> [--lists]

Each part of a crawl writes crawl-counts.txt in its report folder
(build/test-artifacts/journeys/<test>/). This prints one line per crawl with the sums
over its parts (windows, presses, rows edited, pop-up pages edited, context menus,
modal dialogs whose OK and Cancel were checked, lists judged and wheeled, gaps, the
units met and done, the longest part; for the catalogue's crawl the models and their
pages judged) and writes the same with each part's line to crawl-summary.txt in the
journeys folder.

Every part of a crawl goes the same way through the program and does the units that
fall to it; each writes the units it met and those it did. A crawl whose parts all
ran from one build of the test program fails when a unit that some part met was
done by no part: it is named with the parts that met it, and the script ends with
status 1. A crawl with parts missing (not run, or stopped before their end) or run
from different builds is not weighed so; it is named. A catalogue's crawl whose parts all
ended and judged no model at all fails too.

--lists prints the lines tests/journeys/ok_not_checked.txt and cancel_not_checked.txt
need for the dialogs the parts met and could not check, with the parts that met each
(to bring the lists up to date after a change that moves units between parts).
"""
import collections
import pathlib
import sys

SUMMED = ["windows", "presses", "rows", "popup_rows", "popup_pages", "context_menus", "ok_checked", "modal_dialogs",
          "cancel_checked", "lists_judged", "lists_wheeled", "lists_scrolled", "row_pages_judged",
          "scroll_bars_clicked", "gaps"]
# The lists kept beside the crawl, by the key their lines have in crawl-counts.txt.
LISTS = {"ok_not_checked": "ok_not_checked.txt", "cancel_not_checked": "cancel_not_checked.txt"}


def read_parts(folder):
    parts = []
    for counts in sorted(pathlib.Path(folder).glob("*/crawl-counts.txt")):
        entry = {"values": {}, "states": [], "models": [], "unit_met": set(), "unit_done": set(),
                 **{key: [] for key in LISTS}}
        for line in counts.read_text(encoding="utf-8").splitlines():
            key, _, value = line.partition("=")
            if key in LISTS:
                entry[key].append(value)
            elif key == "state":
                entry["states"].append(value)
            elif key == "model":
                name, _, pages = value.rpartition("|")
                entry["models"].append((name, int(pages or 0)))
            elif key in ("unit_met", "unit_done"):
                entry[key].add(value)
            elif key in ("variant", "build"):
                entry[key] = value
            elif key:
                try:
                    entry["values"][key] = int(value)
                except ValueError:
                    entry["values"][key] = value
        if "variant" in entry:
            parts.append(entry)
    return parts


def part_name(part):
    return f"{part['variant']}/{part['values'].get('part')}"


def units_of(its):
    """A crawl's units: (met, done, failures, why not weighed). A failure names a
    unit some part met and no part did, with the parts that met it; the crawl is
    weighed only when every one of its parts ran from one build."""
    expected = its[0]["values"].get("parts", len(its))
    numbers = sorted(p["values"].get("part", 0) for p in its)
    met = collections.defaultdict(set)
    done = set()
    for p in its:
        for unit in p["unit_met"]:
            met[unit].add(part_name(p))
        done |= p["unit_done"]
    if numbers != list(range(1, expected + 1)):
        missing = sorted(set(range(1, expected + 1)) - set(numbers))
        return met, done, [], "parts " + ", ".join(str(n) for n in missing) + " did not end"
    if len({p.get("build") for p in its}) != 1:
        return met, done, [], "its parts ran from different builds of the test program"
    failures = [f"unit \"{unit}\" was met by {', '.join(sorted(met[unit]))} and done by no part"
                for unit in sorted(met) if unit not in done]
    return met, done, failures, ""


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    folder = sys.argv[1]
    parts = read_parts(folder)
    if not parts:
        print("crawl: no parts ran")
        return 0
    by_variant = collections.OrderedDict()
    for p in sorted(parts, key=lambda p: (p["variant"], p["values"].get("part", 0))):
        by_variant.setdefault(p["variant"], []).append(p)
    lines, details, failures = [], [], []
    for variant, its in by_variant.items():
        sums = {k: sum(p["values"].get(k, 0) for p in its) for k in SUMMED}
        expected = its[0]["values"].get("parts", len(its))
        longest = max(its, key=lambda p: p["values"].get("seconds", 0))
        states = sorted({s for p in its for s in p["states"]})
        met, done, undone, not_weighed = units_of(its)
        models = [m for p in its for m in p["models"]]
        catalogue = variant.endswith("-catalogue")
        if catalogue and not models and not not_weighed.startswith("parts "):
            undone = undone + ["the catalogue's models: no part judged a model"]
        line = (f"crawl {variant}: {len(its)} of {expected} parts, {len(met)} units met, {len(done & set(met))} done, "
                f"{sums['windows']} windows, {sums['presses']} presses, "
                f"{sums['rows']} rows edited, {sums['popup_rows']} on {sums['popup_pages']} pop-up pages, "
                f"{sums['context_menus']} context menus, "
                f"OK checked in {sums['ok_checked']} of {sums['modal_dialogs']} modal dialogs met, "
                f"Cancel in {sums['cancel_checked']}, {sums['lists_judged']} lists judged, the wheel over "
                f"{sums['lists_wheeled']} ({sums['lists_scrolled']} moved), {sums['row_pages_judged']} pages judged "
                f"for rows in reach, {sums['scroll_bars_clicked']} scroll bars clicked, {sums['gaps']} gaps; longest part "
                f"{longest['values'].get('part')} at {longest['values'].get('seconds')} s"
                + (f"; states: {', '.join(states)}" if states else "")
                + (f"; {len(models)} models judged, {sum(pages for _, pages in models)} pages" if catalogue else "")
                + (f"; units not weighed: {not_weighed}" if not_weighed else ""))
        lines.append(line)
        details.append(line)
        for p in its:
            v = p["values"]
            details.append(f"  part {v.get('part')}: {v.get('seconds')} s, {len(p['unit_met'])} units met, "
                           f"{len(p['unit_done'])} done, {v.get('windows')} windows, "
                           f"{v.get('presses')} presses, {v.get('rows')} rows, {v.get('popup_rows', 0)} on "
                           f"{v.get('popup_pages', 0)} pop-up pages, "
                           f"{v.get('context_menus')} context menus, OK {v.get('ok_checked')} of "
                           f"{v.get('modal_dialogs')}, Cancel {v.get('cancel_checked')}, lists {v.get('lists_judged', 0)} judged, "
                           f"{v.get('lists_wheeled', 0)} wheeled, {v.get('lists_scrolled', 0)} moved in {v.get('lists_seconds', 0)} s, "
                           f"{v.get('gaps')} gaps"
                           + (f"; models: {', '.join(f'{m} ({n} pages)' for m, n in p['models'])}" if catalogue else ""))
        failures += [f"crawl {variant}: {f}" for f in undone]
    details += failures
    (pathlib.Path(folder) / "crawl-summary.txt").write_text("\n".join(details) + "\n", encoding="utf-8")
    print("\n".join(lines + failures))
    if "--lists" in sys.argv:
        for key, file in LISTS.items():
            met = collections.defaultdict(lambda: {"parts": set(), "why": ""})
            for p in parts:
                for entry in p[key]:
                    dialog, _, why = entry.partition(": ")
                    met[dialog]["parts"].add(part_name(p))
                    met[dialog]["why"] = met[dialog]["why"] or why
            print(f"\n# {file} (the reasons as the crawl gives them; keep the list's own wording)")
            for dialog in sorted(met):
                print(f"{dialog} | {', '.join(sorted(met[dialog]['parts']))} | {met[dialog]['why']}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
