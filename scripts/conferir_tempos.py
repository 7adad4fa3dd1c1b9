#!/usr/bin/python3
"""Checks the time a program's header and report promise against the program's own moves.

    conferir_tempos.py PASTA [PASTA ...]

Each PASTA holds a tempos.json written by the case's writer (bench/tempo_dos_programas.cpp and
its test): for every program, the dialect, the machine's travel speed, the cutter's diameter and
the unrounded estimate of the time. Each program is read by LinuxCNC's interpreter (rs274, its
own cutter compensation included) where it reads the dialect, else from its own words (G0 and G1
modal, F modal, X, Y and Z absolute, dwells of G4 P, Fanuc's G04 X or Siemens's G4 F). Its time is
every feed at the F in force, every rapid (XY and Z) at the travel speed and every dwell, from
the start up to the end of the last cut: the retract after it and the return to the origin are
not counted.

One line per program and a total; exit status 1 when a program not marked as one whose dialect
writes other moves is more than 1 % from its estimate.
"""
import json
import os
import re
import sys
import tempfile

import traco_rs274

TOLERANCIA = 0.01
PALAVRA = re.compile(r"([A-Z])\s*([-+]?[0-9]*\.?[0-9]+)")


def passos_do_texto(texto):
    """("mov", avanço?, x0, y0, z0, x1, y1, z1), ("f", mm/min) and ("pausa", s) of the program's words."""
    x, y, z, modo = 0.0, 0.0, 0.0, 0
    for linha in texto.splitlines():
        linha = re.sub(r"\([^)]*\)", "", linha.split(";")[0]).upper()
        palavras = [(letra, float(numero)) for letra, numero in PALAVRA.findall(linha)]
        gs = {v for letra, v in palavras if letra == "G"}
        if gs & {28.0, 53.0}:
            continue  # machine-frame and home moves: the footer's
        valores = dict(palavras)
        if 4.0 in gs:
            yield ("pausa", valores.get("P", valores.get("X", valores.get("F", 0.0))))
            continue
        if "F" in valores:
            yield ("f", valores["F"])
        for g in gs:
            if g in (0.0, 1.0):
                modo = int(g)
        if not any(k in valores for k in "XYZ"):
            continue
        nx, ny, nz = valores.get("X", x), valores.get("Y", y), valores.get("Z", z)
        yield ("mov", modo == 1, x, y, z, nx, ny, nz)
        x, y, z = nx, ny, nz


def medir(prog, pasta, tmp):
    with open(os.path.join(pasta, prog["arquivo"]), newline="") as f:
        texto = f.read()
    status, saida = traco_rs274.rodar_rs274(traco_rs274.para_o_rs274(prog["dialeto"], texto), prog["diametro_mm"], tmp)
    deslocamento = prog["deslocamento_mm_min"]
    if traco_rs274.leu_ate_o_fim(status, saida):
        return "rs274", traco_rs274.tempos(saida.splitlines(), deslocamento)
    return "texto", traco_rs274.tempos_dos_passos(passos_do_texto(texto), deslocamento)


def conferir_caso(pasta):
    with open(os.path.join(pasta, "tempos.json")) as f:
        caso = json.load(f)
    faltas, maior = 0, None
    with tempfile.TemporaryDirectory() as tmp:
        for prog in caso["programas"]:
            leitor, (corte, deslocamento, pausas) = medir(prog, pasta, tmp)
            programa = corte + deslocamento + pausas
            estimativa = prog["estimativa_s"]
            diferenca = (estimativa - programa) / programa if programa > 0 else 0.0
            fora = abs(diferenca) > TOLERANCIA and not prog.get("outros_movimentos", False)
            faltas += fora
            if not prog.get("outros_movimentos") and (maior is None or abs(diferenca) > abs(maior[1])):
                maior = (prog["dialeto"], diferenca)
            print("caso=%s dialeto=%s leitor=%s programa_s=%.3f corte_s=%.3f deslocamento_s=%.3f pausas_s=%.3f "
                  "estimativa_s=%.3f diferenca=%+.3f%%%s%s" %
                  (caso["nome"], prog["dialeto"], leitor, programa, corte, deslocamento, pausas, estimativa,
                   100 * diferenca, " outros_movimentos" if prog.get("outros_movimentos") else "",
                   " FALTA" if fora else ""))
    if maior:
        print("caso=%s programas=%d maior_diferenca=%+.3f%% em %s" %
              (caso["nome"], len(caso["programas"]), 100 * maior[1], maior[0]))
    return faltas


def main(pastas):
    if not pastas:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    faltas = sum(conferir_caso(p) for p in pastas)
    print("faltas=%d" % faltas)
    return 1 if faltas else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
