#!/usr/bin/env python3
"""Wall time to the same budget on one thread and on four, this build beside a previous one.

  velocidade_paralela.py --atual NEST_INSTANCE [--anterior NEST_INSTANCE] [--cpus 0-3]
                         [--repeticoes 5] [--avaliacoes 200] [--tentativas 16] [--alheio-maximo 0.10]

Rows: swim, shirts and jakobs1 at "alta" to a budget of committed evaluations, and a job of
10 000 distinct rectangles (1 to 3 mm, one 3000 x 1500 sheet) at "equilibrada" to a budget of
attempts. Every run is held to the CPUs given (four by default); the builds and the thread
counts take turns, so a change of the machine's load falls on both alike.

Each repetition gives a ratio, the time on four threads over the time on one; a row prints
the median of those ratios and their spread (lowest-highest), for three clocks:
  wall    the whole engine run on the wall clock, validation and the last check included, as
          the runner measures it (wall_seconds); a runner that does not print it is measured
          from outside, as its process
  engine  the engine's own seconds (the result's tempo_s)
  process the runner's process, reading the instance and writing the plan included
/proc/stat says how busy those CPUs were with other work while each run ran: the median and the
largest share seen are printed ("not measured" where /proc/stat cannot be read), and a row whose
largest share is above --alheio-maximo is marked, since figures taken beside other work are not
speed figures.
Every row must give the same plan, byte for byte, on 1, 2, 4 and 8 threads and in both builds.
"""
import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

DADOS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "bench", "nesting")


def cpus_de(texto):
    cpus = []
    for parte in texto.split(","):
        if "-" in parte:
            a, b = parte.split("-")
            cpus.extend(range(int(a), int(b) + 1))
        else:
            cpus.append(int(parte))
    return cpus


def ocupacao(cpus):
    """Busy and total jiffies of the given CPUs, from /proc/stat; None when it cannot be read."""
    ocupado = total = 0
    try:
        with open("/proc/stat") as f:
            for linha in f:
                campos = linha.split()
                if not campos or not campos[0].startswith("cpu") or campos[0] == "cpu":
                    continue
                if int(campos[0][3:]) not in cpus:
                    continue
                v = [int(x) for x in campos[1:]]
                ocioso = v[3] + v[4]  # idle, iowait
                ocupado += sum(v[:8]) - ocioso
                total += sum(v[:8])
    except (OSError, ValueError, IndexError):
        return None
    return ocupado, total


class Medida:
    def __init__(self, motor, corrida, processo, alheio, plano):
        self.motor = motor        # the engine's own seconds
        self.corrida = corrida    # the whole run as the runner timed it, or None
        self.processo = processo  # the runner's process
        self.alheio = alheio      # share of the CPUs' time other work took, or None
        self.plano = plano

    @property
    def parede(self):
        return self.corrida if self.corrida is not None else self.processo


def rodar(binario, argumentos, cpus, saida):
    antes = ocupacao(cpus)
    filhos_antes = os.times()
    t0 = time.monotonic()
    processo = subprocess.Popen(["taskset", "-c", ",".join(map(str, cpus)), binario, *argumentos, "--layout", saida],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    texto, _ = processo.communicate()
    parede = time.monotonic() - t0
    depois = ocupacao(cpus)
    filhos = os.times()
    if processo.returncode != 0:
        sys.exit(f"{binario} {' '.join(argumentos)} falhou ({processo.returncode})")
    campos = dict(p.split("=", 1) for p in texto.split() if "=" in p)
    alheio = None
    if antes is not None and depois is not None:
        hz = os.sysconf("SC_CLK_TCK")
        ocupado = (depois[0] - antes[0]) / hz
        # The run's own CPU time is the children's, as the kernel counts it for this script.
        proprio = (filhos.children_user + filhos.children_system) - (filhos_antes.children_user +
                                                                     filhos_antes.children_system)
        alheio = max(0.0, ocupado - proprio) / (parede * len(cpus))
    with open(saida, "rb") as f:
        plano = f.read()
    corrida = float(campos["wall_seconds"]) if "wall_seconds" in campos else None
    return Medida(float(campos["seconds"]), corrida, parede, alheio, plano)


def instancia_retangulos(pasta):
    g = random.Random(20260807)
    itens = [{"Length": round(g.uniform(1, 3), 3), "Height": round(g.uniform(1, 3), 3), "Demand": 1}
             for _ in range(10000)]
    caminho = os.path.join(pasta, "retangulos_10000.json")
    with open(caminho, "w") as f:
        json.dump({"Name": "retangulos_10000", "Objects": [{"Length": 3000, "Height": 1500, "Stock": None}],
                   "Items": itens}, f)
    return caminho


def mediana_e_faixa(valores):
    return statistics.median(valores), min(valores), max(valores)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--atual", required=True)
    p.add_argument("--anterior")
    p.add_argument("--cpus", default="0-3")
    p.add_argument("--repeticoes", type=int, default=5)
    p.add_argument("--avaliacoes", type=int, default=200)
    p.add_argument("--tentativas", type=int, default=16)
    p.add_argument("--alheio-maximo", type=float, default=0.10)
    p.add_argument("--so", help="only the rows whose instance name is in this comma-separated list")
    a = p.parse_args()
    cpus = cpus_de(a.cpus)
    muitas = len(cpus)
    builds = [("anterior", a.anterior)] if a.anterior else []
    builds.append(("atual", a.atual))

    with tempfile.TemporaryDirectory() as pasta:
        linhas = [(nome, [os.path.join(DADOS, nome + ".json"), "--quality", "alta", "--evaluations", str(a.avaliacoes)])
                  for nome in ("swim", "shirts", "jakobs1")]
        linhas.append(("retangulos_10000", [instancia_retangulos(pasta), "--quality", "equilibrada",
                                            "--evaluations", str(a.tentativas)]))
        if a.so:
            linhas = [l for l in linhas if l[0] in a.so.split(",")]
        print(f"cpus {a.cpus}; {a.repeticoes} alternated repetitions; ratio = {muitas} threads / 1 thread, "
              f"median [lowest-highest]")
        print(f"{'instance':<17} {'budget':>6} {'build':<9} {'wall_1t_s':>9} {f'wall_{muitas}t_s':>9} "
              f"{'wall_ratio':>20} {'engine_ratio':>20} {'process_ratio':>20} {'wall-engine':>11} "
              f"{'same_plan':>9} {'foreign_load':>12}")
        print("foreign_load: the share of those CPUs' time that other work took, median/highest of the runs")
        sys.stdout.flush()
        saida = os.path.join(pasta, "plano.json")
        de_fora = False
        for nome, argumentos in linhas:
            medidas = {(b, t): [] for b, _ in builds for t in (1, muitas)}
            planos = set()
            alheios = []
            for r in range(a.repeticoes):
                # Builds and thread counts take turns, each repetition starting where the last ended.
                ordem_builds = builds if r % 2 == 0 else builds[::-1]
                for b, binario in ordem_builds:
                    for t in ((1, muitas) if r % 2 == 0 else (muitas, 1)):
                        m = rodar(binario, argumentos + ["--seconds", "100000", "--threads", str(t)], cpus, saida)
                        medidas[(b, t)].append(m)
                        planos.add(m.plano)
                        alheios.append(m.alheio)
            # Thread counts not timed: their plans only.
            for b, binario in builds:
                for t in (2, 8):
                    planos.add(rodar(binario, argumentos + ["--seconds", "100000", "--threads", str(t)], cpus,
                                     saida).plano)
            medido = all(x is not None for x in alheios)
            alheio = f"{statistics.median(alheios):.2f}/{max(alheios):.2f}" if medido else "not measured"
            marca = "" if medido and max(alheios) <= a.alheio_maximo else "  (other load: not a fair figure)"
            for b, _ in builds:
                um, varios = medidas[(b, 1)], medidas[(b, muitas)]
                razoes = {
                    "parede": [v.parede / u.parede for u, v in zip(um, varios)],
                    "motor": [v.motor / u.motor for u, v in zip(um, varios)],
                    "processo": [v.processo / u.processo for u, v in zip(um, varios)],
                }
                texto = {k: "{:.3f} [{:.3f}-{:.3f}]".format(*mediana_e_faixa(v)) for k, v in razoes.items()}
                fonte = "" if all(m.corrida is not None for m in um + varios) else "*"
                de_fora = de_fora or bool(fonte)
                diferenca = statistics.median(razoes["parede"]) - statistics.median(razoes["motor"])
                print(f"{nome:<17} {argumentos[-1]:>6} {b:<9} {statistics.median(m.parede for m in um):>9.3f} "
                      f"{statistics.median(m.parede for m in varios):>9.3f} {texto['parede'] + fonte:>20} "
                      f"{texto['motor']:>20} {texto['processo']:>20} {diferenca:>+11.3f} "
                      f"{'yes' if len(planos) == 1 else 'NO':>9} {alheio:>12}{marca}")
            sys.stdout.flush()
        if de_fora:
            print("* wall measured from outside, as the process: that runner does not time its own run")


if __name__ == "__main__":
    main()
