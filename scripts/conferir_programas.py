#!/usr/bin/python3
"""Checks plans and their machine programs on their own, without the program's own check.

    conferir_programas.py PASTA [PASTA ...]

Each PASTA holds a caso.json written by the plan's writer (bench/conferencia_do_corte.h): the
placed nominal outlines of every sheet, the kerf and gap they were nested with, the kerf and
compensation they are cut with, and the programs written for each dialect. For every case:

- no two nominal outlines of a sheet are closer than the nesting kerf plus the gap, less 0.01;
- every program is read by LinuxCNC's interpreter (rs274) to its end, with the industrial
  dialects' words LinuxCNC lacks taken out first;
- the tool centre, as rs274 runs the program (its own cutter compensation included), stays at
  least kerf / 2 - 0.01 from every nominal outline but the one of the part it cuts. A program
  rs274 cannot read is measured from its text; there, under the controller's compensation, the
  programmed path must keep the whole kerf.

One line per case and a total; exit status 1 when anything is at fault.
"""
import json
import math
import warnings
import os
import re
import statistics
import sys
import tempfile

from shapely.geometry import LineString, Point, Polygon
from shapely.strtree import STRtree

import traco_rs274

warnings.filterwarnings("ignore", message="STRtree will be changed")

TOLERANCIA = 0.01


def poligonos(chapa):
    return [Polygon(p["exterior"], p.get("furos", [])) for p in chapa["pecas"]]


def movimentos_do_rs274(saida):
    """(avanço?, a, b, za, zb) of every move of the trace; arcs in chords under a micrometre."""
    return [(avanco, (x0, y0), (x1, y1), z0, z1)
            for avanco, x0, y0, z0, x1, y1, z1 in traco_rs274.movimentos(saida.splitlines())]


PALAVRA = re.compile(r"([A-Z])\s*([-+]?[0-9]*\.?[0-9]+)")


def movimentos_do_texto(texto):
    """G0/G1 modal, X, Y and Z absolute, comments, block numbers and machine-frame moves out."""
    out = []
    em, z, modo = (0.0, 0.0), 0.0, 0
    for linha in texto.splitlines():
        linha = re.sub(r"\([^)]*\)", "", linha.split(";")[0]).upper()
        x = y = nz = None
        fora = False
        for letra, numero in PALAVRA.findall(linha):
            v = float(numero)
            if letra == "G" and v in (0, 1):
                modo = int(v)
            if letra == "G" and v in (28, 53):
                fora = True
            if letra == "X":
                x = v
            elif letra == "Y":
                y = v
            elif letra == "Z":
                nz = v
        if fora or (x is None and y is None and nz is None):
            continue
        q = (em[0] if x is None else x, em[1] if y is None else y)
        zq = z if nz is None else nz
        out.append((modo == 1, em, q, z, zq))
        em, z = q, zq
    return out


def cortes(movimentos, so_abaixo_do_topo):
    """The runs of consecutive cutting feeds, each a list of points."""
    runs, atual = [], []
    for avanco, a, b, za, zb in movimentos:
        corta = avanco and (not so_abaixo_do_topo or min(za, zb) < -1e-9)
        if not corta:
            if len(atual) > 1:
                runs.append(atual)
            atual = []
            continue
        if not atual:
            atual = [a]
        if math.hypot(b[0] - atual[-1][0], b[1] - atual[-1][1]) > 1e-9:
            atual.append(b)
    if len(atual) > 1:
        runs.append(atual)
    return runs


def dono(run, fronteiras, arvore, indice):
    """The part a run cuts: the one its points lie nearest to, by the median."""
    linha = LineString(run)
    amostras = [linha.interpolate(i / 10, normalized=True) for i in range(11)]
    melhor, menor = None, math.inf
    for p in arvore.query(linha.buffer(1.0)):
        k = indice[id(p)]
        d = statistics.median(fronteiras[k].distance(q) for q in amostras)
        if d < menor:
            melhor, menor = k, d
    return melhor


def conferir_programa(run_list, pecas, fronteiras, arvore, indice, minimo_mm):
    """The smallest clearance of the runs to the other parts (inf when none is near), and where."""
    folga, pior = math.inf, None
    for run in run_list:
        proprio = dono(run, fronteiras, arvore, indice)
        linha = LineString(run)
        for p in arvore.query(linha.buffer(minimo_mm + 1.0)):
            k = indice[id(p)]
            if k == proprio:
                continue
            d = linha.distance(p)
            if d - minimo_mm < folga:
                folga, pior = d - minimo_mm, (run, proprio, k)
    if pior is None or folga >= -TOLERANCIA:
        return folga, ""
    run, proprio, k = pior
    perto = min((LineString([run[i], run[i + 1]]).distance(pecas[k]), run[i]) for i in range(len(run) - 1))
    return folga, "peça %d cortando a %d, perto de (%.3f, %.3f)" % (proprio, k, perto[1][0], perto[1][1])


def conferir_caso(pasta):
    with open(os.path.join(pasta, "caso.json")) as f:
        caso = json.load(f)
    kerf = caso["kerf_mm"]
    afastamento = caso["kerf_nesting_mm"] + caso["separacao_mm"]
    faltas = []
    pecas_por_chapa = {}
    menor_afastamento = math.inf
    for chapa in caso["chapas"]:
        pecas = poligonos(chapa)
        arvore = STRtree(pecas)
        indice = {id(p): k for k, p in enumerate(pecas)}
        pecas_por_chapa[chapa["numero"]] = (pecas, [p.boundary for p in pecas], arvore, indice)
        for k, p in enumerate(pecas):
            for q in arvore.query(p.buffer(afastamento + 1.0)):
                j = indice[id(q)]
                if j <= k:
                    continue
                d = p.distance(q)
                menor_afastamento = min(menor_afastamento, d)
                if d < afastamento - TOLERANCIA:
                    faltas.append("chapa %d: peças %d e %d a %.4f mm (o plano pede %.4f)" %
                                  (chapa["numero"], k, j, d, afastamento))
    lidos = nao_lidos = 0
    menor_folga = math.inf
    with tempfile.TemporaryDirectory() as tmp:
        for prog in caso["programas"]:
            with open(os.path.join(pasta, prog["arquivo"]), newline="") as f:
                texto = f.read()
            status, saida = traco_rs274.rodar_rs274(traco_rs274.para_o_rs274(prog["dialeto"], texto), kerf, tmp)
            lido = traco_rs274.leu_ate_o_fim(status, saida)
            if lido:
                lidos += 1
                movs = movimentos_do_rs274(saida)
                minimo = kerf / 2
            else:
                nao_lidos += 1
                if prog.get("legivel", True):
                    ultima = saida.strip().splitlines()[-1:] or [""]
                    faltas.append("%s: rs274 não leu até o fim (%s)" % (prog["arquivo"], ultima[0][:160]))
                movs = movimentos_do_texto(texto)
                minimo = kerf if prog.get("compensa_controlador") else kerf / 2
            pecas, fronteiras, arvore, indice = pecas_por_chapa[prog["chapa"]]
            folga, onde = conferir_programa(cortes(movs, caso["processo"] == "router_cnc"), pecas, fronteiras, arvore,
                                            indice, minimo)
            menor_folga = min(menor_folga, folga)
            if folga < -TOLERANCIA:
                faltas.append("%s: o centro da ferramenta fica %.4f mm dentro da distância %.4f (%s)" %
                              (prog["arquivo"], -folga, minimo, onde))
    return caso, faltas, lidos, nao_lidos, menor_afastamento, menor_folga


def main(pastas):
    if not pastas:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    total = 0
    for pasta in pastas:
        caso, faltas, lidos, nao_lidos, afastamento, folga = conferir_caso(pasta)
        print("caso=%s programas=%d lidos_pelo_rs274=%d nao_lidos=%d menor_afastamento=%.4f "
              "menor_folga_do_centro=%.4f faltas=%d" %
              (caso["nome"], len(caso["programas"]), lidos, nao_lidos, afastamento, folga, len(faltas)))
        for f in faltas:
            print("  FALTA " + f)
        total += len(faltas)
    print("faltas=%d" % total)
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
