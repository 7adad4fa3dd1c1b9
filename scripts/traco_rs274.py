"""The moves of a `rs274 -g` trace, shared by the checkers that measure what a program cuts, and
the way those checkers hand a program to LinuxCNC's interpreter."""
import math
import os
import re
import subprocess

NUMERO = r"(-?[0-9.]+)"
RETA = re.compile(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED)\(" + ", ".join([NUMERO] * 3))
ARCO = re.compile(r"ARC_FEED\(" + ", ".join([NUMERO] * 4) + r", (-?\d+), " + NUMERO)
AVANCO = re.compile(r"SET_FEED_RATE\(" + NUMERO)
PAUSA = re.compile(r"DWELL\(" + NUMERO)

# Board commands outside RS-274 that LinuxCNC refuses: RepRapFirmware's CNC mode and Marlin's
# motor enable and release.
FORA_DO_RS274 = {"M453 ; modo CNC", "M17 ; habilita os motores", "M18 ; libera os motores"}


def para_o_rs274(dialeto, texto):
    """The words of the industrial dialects and the board commands LinuxCNC does not read, taken out
    (the dwells in seconds, Fanuc's G04 X and Siemens's G4 F, become LinuxCNC's G4 P)."""
    if dialeto not in ("FANUC", "SIEMENS_840D", "RRF", "MARLIN_LASER"):
        return texto
    out = []
    for linha in texto.splitlines():
        if linha in FORA_DO_RS274:
            continue
        if dialeto == "FANUC":
            if linha == "%" or re.fullmatch(r"O\d+", linha):
                continue
            linha = re.sub(r"^N\d+ ", "", linha)
            linha = re.sub(r"^G43 H\d+ Z", "G0 Z", linha)
            linha = re.sub(r"^G04 X", "G04 P", linha)
        elif dialeto == "SIEMENS_840D":
            if linha.startswith("G710") or linha.startswith("MSG("):
                continue
            linha = re.sub(r"^G41 ;", "G41 D1 ;", linha)
            linha = re.sub(r"^(T\d+) D\d+", r"\1", linha)
            linha = re.sub(r"^G4 F", "G4 P", linha)
        out.append(linha)
    return "\n".join(out) + "\n"


def tabela_de_ferramentas(texto, diametro_mm):
    """Every tool and offset register the program names, a cutter of the kerf's diameter."""
    sem_comentarios = re.sub(r"\([^)]*\)", "", texto)
    numeros = {int(n) for n in re.findall(r"(?:^|[^A-Z])[TD](\d+)", sem_comentarios)}
    numeros.add(1)
    return "".join("T%d P%d D%.8f Z0 ;\n" % (n, n, diametro_mm / 25.4) for n in sorted(numeros) if n < 10000)


def rodar_rs274(texto, diametro_mm, pasta):
    """(exit status, trace) of rs274 on the program, with a tool table for it, in `pasta`."""
    programa = os.path.join(pasta, "p.ngc")
    tabela = os.path.join(pasta, "p.tbl")
    with open(programa, "w", newline="\n") as f:
        f.write(texto)
    with open(tabela, "w") as f:
        f.write(tabela_de_ferramentas(texto, diametro_mm))
    env = dict(os.environ, HOME=pasta)
    for _ in range(2):  # it has been seen dying on a signal once on a program it reads
        r = subprocess.run(["rs274", "-g", "-t", tabela, programa], capture_output=True, text=True,
                           env=env, stdin=subprocess.DEVNULL)
        if r.returncode >= 0:
            break
    return r.returncode, r.stdout + r.stderr


def leu_ate_o_fim(status, saida):
    return status == 0 and "PROGRAM_END" in saida


def movimentos(linhas):
    """(avanço?, x0, y0, z0, x1, y1, z1) of every move, arcs of the XY plane in chords within a
    micrometre of the arc; a rapid is the one move that is not a feed."""
    for passo in _passos(linhas):
        if passo[0] == "mov":
            yield passo[1:]


def tempos(linhas, deslocamento_mm_min):
    """(cut, travel, pauses) in seconds of a trace up to the end of its last feed: each feed at
    the feed rate in force, rapids at the travel speed, dwells as traced. What follows the last
    cut (the retract, the return to the origin) is not counted."""
    return tempos_dos_passos(_passos(linhas), deslocamento_mm_min)


def tempos_dos_passos(passos, deslocamento_mm_min):
    """The same over steps ("mov", avanço?, x0, y0, z0, x1, y1, z1), ("f", mm/min), ("pausa", s)."""
    avanco, trechos = 0.0, []
    for passo in passos:
        if passo[0] == "f":
            avanco = passo[1]
        elif passo[0] == "pausa":
            trechos.append(("pausa", passo[1]))
        else:
            corta, x0, y0, z0, x1, y1, z1 = passo[1:]
            d = math.sqrt((x1 - x0) ** 2 + (y1 - y0) ** 2 + (z1 - z0) ** 2)
            if corta:
                trechos.append(("corte", d / avanco * 60.0 if avanco > 0 else math.inf))
            else:
                trechos.append(("deslocamento", d / deslocamento_mm_min * 60.0))
    ultimo = max((i for i, t in enumerate(trechos) if t[0] == "corte"), default=-1)
    soma = {"corte": 0.0, "deslocamento": 0.0, "pausa": 0.0}
    for tipo, s in trechos[:ultimo + 1]:
        soma[tipo] += s
    return soma["corte"], soma["deslocamento"], soma["pausa"]


def _passos(linhas):
    x, y, z = 0.0, 0.0, 0.0
    for linha in linhas:
        m = AVANCO.search(linha)
        if m:
            yield ("f", float(m.group(1)))
            continue
        m = PAUSA.search(linha)
        if m:
            yield ("pausa", float(m.group(1)))
            continue
        m = RETA.search(linha)
        if m:
            nx, ny, nz = (float(v) for v in m.groups()[1:4])
            yield ("mov", m.group(1) == "STRAIGHT_FEED", x, y, z, nx, ny, nz)
            x, y, z = nx, ny, nz
            continue
        m = ARCO.search(linha)
        if not m:
            continue
        fx, fy, cx, cy = (float(v) for v in m.groups()[0:4])
        sentido, fz = int(m.group(5)), float(m.group(6))
        raio = math.hypot(x - cx, y - cy)
        a0 = math.atan2(y - cy, x - cx)
        varredura = math.atan2(fy - cy, fx - cx) - a0
        if sentido > 0:
            while varredura <= 0:
                varredura += 2 * math.pi
        else:
            while varredura >= 0:
                varredura -= 2 * math.pi
        passo = 2 * math.acos(max(-1.0, 1 - 1e-3 / raio)) if raio > 1e-3 else math.pi
        k = max(1, math.ceil(abs(varredura) / passo))
        for i in range(1, k + 1):
            t = i / k
            a = a0 + varredura * t
            nx, ny = (fx, fy) if i == k else (cx + raio * math.cos(a), cy + raio * math.sin(a))
            nz = z + (fz - z) * t
            yield ("mov", True, x, y, z, nx, ny, nz)
            x, y, z = nx, ny, nz
        x, y, z = fx, fy, fz
