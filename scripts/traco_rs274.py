"""The moves of a `rs274 -g` trace, shared by the checkers that measure what a program cuts."""
import math
import re

NUMERO = r"(-?[0-9.]+)"
RETA = re.compile(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED)\(" + ", ".join([NUMERO] * 3))
ARCO = re.compile(r"ARC_FEED\(" + ", ".join([NUMERO] * 4) + r", (-?\d+), " + NUMERO)


def movimentos(linhas):
    """(avanço?, x0, y0, z0, x1, y1, z1) of every move, arcs of the XY plane in chords within a
    micrometre of the arc; a rapid is the one move that is not a feed."""
    x, y, z = 0.0, 0.0, 0.0
    for linha in linhas:
        m = RETA.search(linha)
        if m:
            nx, ny, nz = (float(v) for v in m.groups()[1:4])
            yield (m.group(1) == "STRAIGHT_FEED", x, y, z, nx, ny, nz)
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
            yield (True, x, y, z, nx, ny, nz)
            x, y, z = nx, ny, nz
        x, y, z = fx, fy, fz
