#!/usr/bin/python3
"""What holds each part to the sheet once every pass of the sheet is cut, measured on the material.

    abas_na_chapa.py PASTA

PASTA is the folder bench/abas_na_chapa writes: one subfolder per plan, with plano.json (the
placed nominal outlines) and programas.json (its programs). Each program is read by LinuxCNC's
interpreter (rs274, its own cutter compensation included), or from its own G0/G1 words where
rs274 does not read it. The cut in the tab layer is the union of the tool's discs along every
move below the tabs' top. The material left, less the band each tab's run would have cut, falls
into solids (parts, slugs, the skeleton, whatever their width); what is left of a band that
touches two solids is a bridge, as wide as its neck: the least distance across it between the
pieces of the cut that bound it. A part is held when bridges at least the bridge asked less
0.05 mm wide join it to the sheet's frame (the scrap along the sheet's edges). A tab's bridge
is its widest such neck, 0 when the passes leave nothing of it that joins two solids. The parts
the program names as held by nothing are read from its comments.

One line per plan and dialect:
  pecas (placed), seguras (held), soltas (loose), nomeadas (named as held by nothing),
  soltas_sem_aviso (loose and not named), nomeadas_seguras (named, yet held), abas (tabs the
  program lifts over), curtas (tabs whose widest bridge is under the bridge less 0.05, 0 when
  the passes leave nothing that joins two pieces), menor (the least bridge), cabecalho (the
  header's "Abas:" count and length per sheet).
Then, per dialect, the totals. Exit status 1 when a loose part is not named.
"""
import json
import math
import os
import re
import sys
import tempfile
import warnings

from shapely.geometry import Polygon, box
from shapely.ops import unary_union
from shapely.strtree import STRtree

AQUI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(AQUI, "..", "scripts"))
sys.path.insert(0, os.path.join(AQUI, "..", "tests", "exporters", "data"))
import conferir_programas  # noqa: E402
import pescocos_das_abas  # noqa: E402  (the tool's disc along a run, as the tests draw it)
import traco_rs274  # noqa: E402

warnings.filterwarnings("ignore")
TOLERANCIA_MM = 0.05


def movimentos(texto, dialeto, kerf, tmp):
    status, saida = traco_rs274.rodar_rs274(traco_rs274.para_o_rs274(dialeto, texto), kerf, tmp)
    if traco_rs274.leu_ate_o_fim(status, saida):
        return [m[1:] for m in traco_rs274.movimentos(saida.splitlines())], True
    return [(a[0], a[1], za, b[0], b[1], zb)
            for _, a, b, za, zb in conferir_programas.movimentos_do_texto(texto)], False


def corte_na_camada(movs, raio, topo):
    """The cut below the tabs' top, and the runs along the top between two cutting moves."""
    corta = [min(m[2], m[5]) < topo - 1e-6 for m in movs]
    pecas, atual = [], []
    for m, c in zip(movs, corta):
        if not c:
            if atual:
                pecas.append(pescocos_das_abas.faixa(atual, raio))
            atual = []
            continue
        if not atual:
            atual = [m[0:2]]
        atual.append(m[3:5])
    if atual:
        pecas.append(pescocos_das_abas.faixa(atual, raio))
    abas, i = [], 0
    while i < len(movs):
        no_topo = not corta[i] and max(movs[i][2], movs[i][5]) < topo + 1e-3
        if not no_topo:
            i += 1
            continue
        j = i
        while j < len(movs) and not corta[j] and max(movs[j][2], movs[j][5]) < topo + 1e-3:
            j += 1
        pontos = [movs[i][0:2]] + [m[3:5] for m in movs[i:j]]
        if i > 0 and corta[i - 1] and j < len(movs) and corta[j] and len(set(pontos)) > 1:
            abas.append(pontos)
        i = j
    return unary_union(pecas), abas


def nomeadas(texto):
    """(name, instance) of the parts the header names as held by nothing, in lower case: some
    dialects write comments in capitals, and every one wraps a long warning over lines."""
    comentarios = " ".join(re.findall(r"\(([^)]*)\)", texto) + re.findall(r";(.*)$", texto, re.M)).lower()
    k = comentarios.find("nada segura")
    if k < 0:
        return set()
    trecho = comentarios[k:]
    fim = trecho.find("aviso:", 1)
    trecho = trecho[:fim] if fim >= 0 else trecho
    trecho = re.sub(r"\[no miolo[^\]]*\]|\(no miolo[^)]*\)", "", trecho)
    return {(n, int(i) - 1) for n, i in re.findall(r"'([^']*)'\s*#\s*(\d+)", trecho)}


def cabecalho(texto):
    m = re.search(r"Abas: ([^)\n]*)", texto, re.I)
    return m.group(1).split(" - ")[0] + " de " + m.group(1).split(" - ")[1].lower() if m else "-"


def pedacos(forma, minimo=1e-6):
    return [g for g in getattr(forma, "geoms", [forma]) if not g.is_empty and g.area > minimo]


def medir(plano, chapa, texto, dialeto, tmp):
    kerf, ponte = plano["kerf_mm"], plano["ponte_mm"]
    raio = kerf / 2
    movs, lido = movimentos(texto, dialeto, kerf, tmp)
    corte, abas = corte_na_camada(movs, raio, chapa["topo_da_aba"])
    folha = box(0, 0, plano["largura"], plano["altura"])
    resta = folha.difference(corte)
    # What every tab's run would have cut, taken out: the solid pieces (parts, slugs, the skeleton
    # whatever its width) that the bridges join.
    faixas = [pescocos_das_abas.faixa(a, raio) for a in abas]
    solidos = pedacos(resta.difference(unary_union(faixas)) if faixas else resta)
    arvore = STRtree(solidos)
    indice = {id(g): k for k, g in enumerate(solidos)}
    pai = list(range(len(solidos)))

    def raiz(k):
        while pai[k] != k:
            pai[k] = pai[pai[k]]
            k = pai[k]
        return k

    def tocados(forma):
        perto = forma.buffer(0.01)
        achados = arvore.query(perto)
        ks = [indice[id(a)] if hasattr(a, "geom_type") else int(a) for a in achados]
        return [k for k in ks if solidos[k].intersects(perto)]

    pontes = []
    for faixa in faixas:
        largura_da_aba = 0.0
        for b in pedacos(faixa.intersection(resta), 1e-3):
            lados = tocados(b)
            if len(set(lados)) < 2:
                continue  # joins nothing to anything
            # The neck: the least distance across the bridge between the pieces of the cut that bound it.
            flancos = pedacos(corte.intersection(b.buffer(0.01)), 1e-7)
            largura = min((a.distance(c) for i, a in enumerate(flancos) for c in flancos[i + 1:]), default=math.inf)
            largura_da_aba = max(largura_da_aba, largura)
            if largura >= ponte - TOLERANCIA_MM:
                for k in lados[1:]:
                    pai[raiz(k)] = raiz(lados[0])
        pontes.append(largura_da_aba)
    pecas = [Polygon(p["exterior"], p["furos"]) for p in chapa["pecas"]]
    da_peca = []
    for p in pecas:
        dentro = p.representative_point()
        ks = [k for k in tocados(dentro) if solidos[k].contains(dentro)]
        da_peca.append(ks[0] if ks else None)
    # The frame is the scrap along the sheet's edges: a part flush with an edge is no frame.
    borda = {raiz(k) for k in tocados(folha.exterior) if k not in da_peca}
    seguras = [k is not None and raiz(k) in borda for k in da_peca]
    nomes = nomeadas(texto)
    chaves = [(p["nome"].lower(), p["instancia"]) for p in chapa["pecas"]]
    curtas = [b for b in pontes if b < ponte - TOLERANCIA_MM]
    return {
        "lido": lido,
        "pecas": len(pecas),
        "seguras": sum(seguras),
        "soltas": len(pecas) - sum(seguras),
        "nomeadas": sum(1 for k in chaves if k in nomes),
        "soltas_sem_aviso": sum(1 for s, k in zip(seguras, chaves) if not s and k not in nomes),
        "nomeadas_seguras": sum(1 for s, k in zip(seguras, chaves) if s and k in nomes),
        "abas": len(abas),
        "curtas": len(curtas),
        "menor": min(pontes) if pontes else math.nan,
        "cabecalho": cabecalho(texto),
        "soltas_nomes": ["%s#%d" % (k[0], k[1] + 1) for s, k in zip(seguras, chaves) if not s],
    }


def main(pasta):
    total = {}
    falhas = 0
    with tempfile.TemporaryDirectory() as tmp:
        for nome in sorted(os.listdir(pasta)):
            caso = os.path.join(pasta, nome)
            if not os.path.exists(os.path.join(caso, "programas.json")):
                continue
            with open(os.path.join(caso, "plano.json")) as f:
                plano = json.load(f)
            with open(os.path.join(caso, "programas.json")) as f:
                programas = json.load(f)
            por_dialeto = {}
            for prog in programas:
                chapa = next(c for c in plano["chapas"] if c["numero"] == prog["chapa"])
                chapa = dict(chapa, topo_da_aba=prog["topo_da_aba"])
                with open(os.path.join(caso, prog["arquivo"]), newline="") as f:
                    texto = f.read()
                m = medir(plano, chapa, texto, prog["dialeto"], tmp)
                soma = por_dialeto.setdefault(prog["dialeto"], {"lido": True, "menor": math.inf, "cabecalho": [],
                                                                "soltas_nomes": []})
                for k in ("pecas", "seguras", "soltas", "nomeadas", "soltas_sem_aviso", "nomeadas_seguras", "abas",
                          "curtas"):
                    soma[k] = soma.get(k, 0) + m[k]
                soma["lido"] = soma["lido"] and m["lido"]
                soma["menor"] = min(soma["menor"], m["menor"]) if not math.isnan(m["menor"]) else soma["menor"]
                soma["cabecalho"].append(m["cabecalho"])
                soma["soltas_nomes"] += m["soltas_nomes"]
            for dialeto, s in por_dialeto.items():
                print("caso=%s dialeto=%s lido_pelo_rs274=%s pecas=%d seguras=%d soltas=%d nomeadas=%d "
                      "soltas_sem_aviso=%d nomeadas_seguras=%d abas=%d curtas=%d menor=%.2f cabecalho=[%s] soltas=[%s]" %
                      (plano["nome"], dialeto, "sim" if s["lido"] else "nao", s["pecas"], s["seguras"], s["soltas"],
                       s["nomeadas"], s["soltas_sem_aviso"], s["nomeadas_seguras"], s["abas"], s["curtas"],
                       s["menor"], "; ".join(s["cabecalho"]), " ".join(s["soltas_nomes"])), flush=True)
                t = total.setdefault(dialeto, {})
                for k in ("pecas", "seguras", "soltas", "nomeadas", "soltas_sem_aviso", "nomeadas_seguras", "abas",
                          "curtas"):
                    t[k] = t.get(k, 0) + s[k]
                falhas += s["soltas_sem_aviso"]
    for dialeto, t in total.items():
        print("total dialeto=%s %s" % (dialeto, " ".join("%s=%d" % kv for kv in t.items())))
    return 1 if falhas else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
