"""Prints the width and height of an 8-bit RGBA or RGB PNG (what rsvg-convert writes) and the
RGBA of the most opaque pixel within 2 pixels of (x, y); decoded with zlib alone, only down
to the rows it needs."""
import struct
import sys
import zlib

dados = open(sys.argv[1], "rb").read()
x, y = int(sys.argv[2]), int(sys.argv[3])
assert dados[:8] == b"\x89PNG\r\n\x1a\n"
i, idat = 8, b""
while i < len(dados):
    n, tipo = struct.unpack(">I4s", dados[i:i + 8])
    corpo = dados[i + 8:i + 8 + n]
    if tipo == b"IHDR":
        largura, altura, bits, cor = struct.unpack(">IIBB", corpo[:10])
    elif tipo == b"IDAT":
        idat += corpo
    i += 12 + n
canais = {6: 4, 2: 3}[cor]
assert bits == 8
cru = zlib.decompress(idat)
passo = largura * canais
linhas, anterior = [], bytearray(passo)
for lin in range(min(altura, y + 3)):
    filtro = cru[lin * (passo + 1)]
    atual = bytearray(cru[lin * (passo + 1) + 1:(lin + 1) * (passo + 1)])
    for k in range(passo):
        a = atual[k - canais] if k >= canais else 0
        b = anterior[k]
        c = anterior[k - canais] if k >= canais else 0
        if filtro == 1:
            atual[k] = (atual[k] + a) & 255
        elif filtro == 2:
            atual[k] = (atual[k] + b) & 255
        elif filtro == 3:
            atual[k] = (atual[k] + (a + b) // 2) & 255
        elif filtro == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            atual[k] = (atual[k] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    linhas.append(atual)
    anterior = atual
melhor = None
for j in range(max(0, y - 2), min(altura, y + 3)):
    for i in range(max(0, x - 2), min(largura, x + 3)):
        px = list(linhas[j][i * canais:(i + 1) * canais]) + ([255] if canais == 3 else [])
        if melhor is None or px[3] > melhor[3]:
            melhor = px
print(largura, altura, *melhor)
