#!/usr/bin/python3
# An independent check of a plan that nest_instance wrote with --layout: every part lies
# inside its sheet and no two parts share area, measured by shapely, not by the engine.
#   conferir_plano.py PLAN.json [--tolerance MM2]
# Prints one line; the exit status is 0 when the plan passes, 1 when it does not.
import json
import sys

from shapely.geometry import Polygon, box


def main():
    if len(sys.argv) not in (2, 4) or (len(sys.argv) == 4 and sys.argv[2] != "--tolerance"):
        print("uso: conferir_plano.py PLANO.json [--tolerance MM2]", file=sys.stderr)
        return 2
    # Shared area below this counts as touching: the engine's own layout check allows 1e-7 mm².
    tolerancia = float(sys.argv[3]) if len(sys.argv) == 4 else 1e-6
    with open(sys.argv[1], encoding="utf-8") as arquivo:
        plano = json.load(arquivo)
    pecas = fora = pares = 0
    maior = 0.0
    for chapa in plano["sheets"]:
        folha = box(0, 0, chapa["width"], chapa["height"]).buffer(1e-6)
        poligonos = [Polygon(p["outline"], p["holes"]) for p in chapa["parts"]]
        pecas += len(poligonos)
        fora += sum(1 for p in poligonos if not folha.contains(p))
        # Parts sorted by their left edge: only those whose boxes meet are intersected.
        ordem = sorted(range(len(poligonos)), key=lambda k: poligonos[k].bounds[0])
        for a, i in enumerate(ordem):
            p = poligonos[i]
            for j in ordem[a + 1:]:
                q = poligonos[j]
                if q.bounds[0] > p.bounds[2]:
                    break
                if q.bounds[1] > p.bounds[3] or q.bounds[3] < p.bounds[1]:
                    continue
                area = p.intersection(q).area
                maior = max(maior, area)
                if area > tolerancia:
                    pares += 1
    ok = fora == 0 and pares == 0
    print(f"parts={pecas} outside={fora} overlapping_pairs={pares} largest_shared_mm2={maior:.3g} "
          f"valid={'yes' if ok else 'no'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
