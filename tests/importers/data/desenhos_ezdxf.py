"""Writes DXF drawings with ezdxf into the folder given, and esperado.txt beside them:
one line per drawing with its file name, the number of parts and the total area in mm²
(analytic, or ezdxf's own flattening of its splines at 0.001 mm)."""
import math
import sys
from pathlib import Path

import ezdxf
from ezdxf.math import Vec3

pasta = Path(sys.argv[1])
pasta.mkdir(parents=True, exist_ok=True)
esperado = []


def novo():
    doc = ezdxf.new("R2010")
    doc.units = 4  # ezdxf.new starts in metres
    return doc, doc.modelspace()


def salvar(doc, nome, pecas, area):
    doc.saveas(pasta / nome)
    esperado.append(f"{nome} {pecas} {area!r}")


def area_de(pontos):
    pts = list(pontos)
    s = 0.0
    for a, b in zip(pts, pts[1:] + pts[:1]):
        s += a.x * b.y - b.x * a.y
    return abs(s) / 2


doc, msp = novo()
for a, b in [((0, 0), (300, 0)), ((300, 0), (300, 200)), ((300, 200), (0, 200)), ((0, 200), (0, 0))]:
    msp.add_line(a, b)
salvar(doc, "linhas.dxf", 1, 300.0 * 200.0)

doc, msp = novo()
msp.add_line((0, 0), (400, 0))
msp.add_arc((400, 100), 100, 270, 90)
msp.add_line((400, 200), (0, 200))
msp.add_arc((0, 100), 100, 90, 270)
salvar(doc, "arcos.dxf", 1, 400.0 * 200.0 + math.pi * 100 ** 2)

doc, msp = novo()
r, b = 50.0, math.tan(math.radians(22.5))
msp.add_lwpolyline([(r, 0, 0, 0, 0), (500 - r, 0, 0, 0, b), (500, r, 0, 0, 0), (500, 300 - r, 0, 0, b),
                    (500 - r, 300, 0, 0, 0), (r, 300, 0, 0, b), (0, 300 - r, 0, 0, 0), (0, r, 0, 0, b)],
                   format="xyseb", close=True)
msp.add_circle((250, 150), 100)
salvar(doc, "bulges.dxf", 1, 500.0 * 300.0 - (4 - math.pi) * r ** 2 - math.pi * 100 ** 2)

doc, msp = novo()
msp.add_ellipse((0, 0), major_axis=(200, 0), ratio=0.5)
msp.add_circle((600, 0), 150)
salvar(doc, "elipse_circulo.dxf", 2, math.pi * 200 * 100 + math.pi * 150 ** 2)

doc, msp = novo()
controle = [(0, 0), (200, -50), (400, 0), (450, 200), (300, 350), (100, 300), (-50, 150)]
fechada = msp.add_open_spline(controle + controle[:1], degree=3)
ajuste = [(1000 + 250 * math.cos(t) + 30 * math.cos(3 * t), 180 * math.sin(t)) for t in
          [i * 2 * math.pi / 24 for i in range(24)]]
ajuste.append(ajuste[0])
aberta = msp.add_spline(ajuste)
area = sum(area_de(s.construction_tool().flattening(0.001)) for s in (fechada, aberta))
salvar(doc, "splines.dxf", 2, area)

doc, msp = novo()
bloco = doc.blocks.new("CHAPA_FURADA", base_point=(10, 20))
bloco.add_lwpolyline([(0, 0), (400, 0), (400, 300), (0, 300)], close=True)
bloco.add_circle((200, 150), 100)
msp.add_blockref("CHAPA_FURADA", (1000, 500), dxfattribs={"xscale": 1.5, "yscale": 1.5, "rotation": 30})
msp.add_blockref("CHAPA_FURADA", (0, 0))
salvar(doc, "insert.dxf", 2, (400.0 * 300.0 - math.pi * 100 ** 2) * (1 + 1.5 ** 2))

(pasta / "esperado.txt").write_text("\n".join(esperado) + "\n")
