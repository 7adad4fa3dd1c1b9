#!/usr/bin/python3
"""The necks of material a router program leaves at its holding tabs, read from its moves.

Each argument is MOVES:RADIUS:TOP: the output of `rs274 -g` (or a file that starts with the line
"#movimentos" and holds one move a line, "x0 y0 z0 x1 y1 z1"), the tool's radius and the Z of the
tabs' top. The cut in the tab layer is the union of the tool's discs along every move (feed or
rapid, arcs in chords) that goes below the top. A tab is a run of moves along the tab's top
between two moves that cut; what holds the part there is the material between the cut before
the run and the cut after it. Under the run lies the band the tool would have cut; what of it is
left uncut is the neck, and its width is the least distance between the pieces of the cut that
bound it (the cut within a tool's diameter and a millimetre of it), 0 when nothing is left.
Prints one JSON line per argument: the tabs found, each once however many passes cross it, and
the width of each neck in the order the program meets them.
"""
import json
import math
import os
import sys
import warnings

from shapely.geometry import LineString, Point
from shapely.ops import unary_union
from shapely.strtree import STRtree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
import traco_rs274  # noqa: E402  (the project's reader of rs274's trace)

MARGEM_MM = 1.0


def ler(caminho):
    with open(caminho, encoding="ascii", errors="replace") as f:
        linhas = f.read().splitlines()
    if linhas and linhas[0] == "#movimentos":
        return [tuple(float(v) for v in l.split()) for l in linhas[1:] if l.strip()]
    return [m[1:] for m in traco_rs274.movimentos(linhas)]


def faixa(pontos, raio):
    # The disc's polygon is drawn round the circle, never inside it: the cut is never less.
    r = raio / math.cos(math.pi / (4 * 64))
    unicos = [p for i, p in enumerate(pontos) if i == 0 or p != pontos[i - 1]]
    forma = Point(unicos[0]) if len(unicos) == 1 else LineString(unicos)
    return forma.buffer(r, resolution=64)


def medir(caminho, raio, topo):
    movimentos = ler(caminho)
    corta = [min(m[2], m[5]) < topo - 1e-6 for m in movimentos]
    discos = [faixa([m[0:2], m[3:5]], raio) for m, c in zip(movimentos, corta) if c]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # Shapely 1.8 says its tree changes in 2.0; both work here.
        arvore = STRtree(discos)

    def corte_perto(forma):
        # The cut near a shape: the union of the moves whose boxes meet the shape's.
        achados = arvore.query(forma)
        return unary_union([discos[int(a)] if not hasattr(a, "geom_type") else a for a in achados])
    # The runs along the tab's top. One that reaches the end of a contour (the tool then rises
    # to travel, maybe after running on over the start) goes on in the run that starts on the
    # tab's top at a place it passed: a tab across the contour's closing point.
    def no_topo(m):
        return not (min(m[2], m[5]) < topo - 1e-6) and max(m[2], m[5]) < topo + 1e-3

    trechos, i = [], 0
    while i < len(movimentos):
        if not no_topo(movimentos[i]):
            i += 1
            continue
        j = i
        while j < len(movimentos) and no_topo(movimentos[j]):
            j += 1
        pontos = [movimentos[i][0:2]] + [m[3:5] for m in movimentos[i:j]]
        antes = i > 0 and corta[i - 1]
        depois = j < len(movimentos) and corta[j]
        if (antes or depois) and any(p != pontos[0] for p in pontos):
            trechos.append((antes, depois, pontos))
        i = j
    inicios = [t for t in trechos if not t[0] and t[1]]
    abas, vistas = [], set()
    for antes, depois, pontos in trechos:
        if not antes:
            continue
        if not depois:
            por_onde = LineString(pontos) if len(set(pontos)) > 1 else Point(pontos[0])
            seguinte = [t for t in inicios if por_onde.distance(Point(t[2][0])) < raio / 2]
            if not seguinte:
                continue
            pontos = pontos + seguinte[0][2]
        chave = tuple(round(v, 2) for v in pontos[0] + pontos[-1])
        if chave not in vistas:
            vistas.add(chave)
            abas.append(pontos)
    pescocos = []
    for pontos in abas:
        banda = faixa(pontos, raio)
        corte = corte_perto(banda.buffer(2 * raio + MARGEM_MM + 1e-3))
        restante = banda.difference(corte)
        if restante.is_empty:
            pescocos.append(0.0)
            continue
        perto = corte.intersection(restante.buffer(2 * raio + MARGEM_MM))
        pedacos = [p for p in getattr(perto, "geoms", [perto]) if p.area > 1e-3]
        larguras = [a.distance(b) for i, a in enumerate(pedacos) for b in pedacos[i + 1:]]
        pescocos.append(min(larguras) if larguras else 0.0)
    return {"abas": len(abas), "pescocos": pescocos}


def main():
    for argumento in sys.argv[1:]:
        caminho, raio, topo = argumento.rsplit(":", 2)
        print(json.dumps(medir(caminho, float(raio), float(topo))), flush=True)


if __name__ == "__main__":
    main()
