#!/usr/bin/env python3
"""Wall time to the same budget on one thread and on four, this build beside a previous one.

  velocidade_paralela.py --atual NEST_INSTANCE [--anterior NEST_INSTANCE] [--cpus 0-3]
                         [--repeticoes 3] [--avaliacoes 200] [--tentativas 16]

Rows: swim, shirts and jakobs1 at "alta" to a budget of committed evaluations, and a job of
10 000 distinct rectangles (1 to 3 mm, one 3000 x 1500 sheet) at "equilibrada" to a budget of
attempts. Each figure is the median of the engine's own seconds over the repetitions, the
builds taking turns. Every run is held to the CPUs given (four by default), and /proc/stat
says how busy those CPUs were with other work while it ran: the largest share seen is
printed, since figures taken beside other work are not speed figures. Every run of a row
must give the same plan, byte for byte, on every thread count and in both builds.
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
    """Busy and total jiffies of the given CPUs, from /proc/stat."""
    ocupado = total = 0
    with open("/proc/stat") as f:
        for linha in f:
            campos = linha.split()
            if not campos[0].startswith("cpu") or campos[0] == "cpu":
                continue
            if int(campos[0][3:]) not in cpus:
                continue
            v = [int(x) for x in campos[1:]]
            ocioso = v[3] + v[4]  # idle, iowait
            ocupado += sum(v[:8]) - ocioso
            total += sum(v[:8])
    return ocupado, total


def rodar(binario, argumentos, cpus, saida):
    """The engine's seconds, the share of the CPUs' time other work took, the plan's bytes."""
    antes = ocupacao(cpus)
    t0 = time.monotonic()
    processo = subprocess.Popen(["taskset", "-c", ",".join(map(str, cpus)), binario, *argumentos, "--layout", saida],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    texto, _ = processo.communicate()
    parede = time.monotonic() - t0
    depois = ocupacao(cpus)
    if processo.returncode != 0:
        sys.exit(f"{binario} {' '.join(argumentos)} falhou ({processo.returncode})")
    campos = dict(p.split("=", 1) for p in texto.split() if "=" in p)
    hz = os.sysconf("SC_CLK_TCK")
    ocupado = (depois[0] - antes[0]) / hz
    # The run's own CPU time is the children's, as the kernel counts it for this script.
    filhos = os.times()
    proprio = filhos.children_user + filhos.children_system - rodar.filhos_antes
    rodar.filhos_antes = filhos.children_user + filhos.children_system
    alheio = max(0.0, ocupado - proprio) / (parede * len(cpus))
    with open(saida, "rb") as f:
        plano = f.read()
    return float(campos["seconds"]), alheio, plano, campos


rodar.filhos_antes = 0.0


def instancia_retangulos(pasta):
    g = random.Random(20260807)
    itens = [{"Length": round(g.uniform(1, 3), 3), "Height": round(g.uniform(1, 3), 3), "Demand": 1}
             for _ in range(10000)]
    caminho = os.path.join(pasta, "retangulos_10000.json")
    with open(caminho, "w") as f:
        json.dump({"Name": "retangulos_10000", "Objects": [{"Length": 3000, "Height": 1500, "Stock": None}],
                   "Items": itens}, f)
    return caminho


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--atual", required=True)
    p.add_argument("--anterior")
    p.add_argument("--cpus", default="0-3")
    p.add_argument("--repeticoes", type=int, default=3)
    p.add_argument("--avaliacoes", type=int, default=200)
    p.add_argument("--tentativas", type=int, default=16)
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
        cabecalho = f"{'instance':<18} {'budget':>6}"
        for nome, _ in builds:
            cabecalho += f" {nome + '_1t_s':>14} {nome + f'_{muitas}t_s':>14} {nome + '_ratio':>14}"
        print(cabecalho + f" {'same_plan':>9} {'foreign_load':>12}")
        sys.stdout.flush()
        for nome, argumentos in linhas:
            tempos = {(b, t): [] for b, _ in builds for t in (1, muitas)}
            planos = set()
            alheio_max = 0.0
            for r in range(a.repeticoes):
                for b, binario in builds:
                    for t in (1, muitas):
                        s, alheio, plano, _ = rodar(binario, argumentos + ["--seconds", "100000", "--threads", str(t)],
                                                     cpus, os.path.join(pasta, "plano.json"))
                        tempos[(b, t)].append(s)
                        planos.add(plano)
                        alheio_max = max(alheio_max, alheio)
            linha = f"{nome:<18} {argumentos[-1]:>6}"
            for b, _ in builds:
                um = statistics.median(tempos[(b, 1)])
                varios = statistics.median(tempos[(b, muitas)])
                linha += f" {um:>14.2f} {varios:>14.2f} {um / varios:>14.2f}"
            print(linha + f" {'yes' if len(planos) == 1 else 'NO':>9} {alheio_max:>12.2f}")
            sys.stdout.flush()


if __name__ == "__main__":
    main()
