#pragma once
// Our own small DXF writer, release R2010 (AC1024): the header with units, the nine
// tables (standard line types, one text style, layers with colours and descriptions,
// application ids, block records), blocks, model space and the root dictionary, every
// record with its handle and owner. Only the entities the drawings need.
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// Text as a DXF TEXT shows it literally: control characters become blanks, and the
// sequences the format would read as codes ("%%d", "\U+00B0") are escaped.
std::string texto_literal_dxf(std::string_view texto);

class EspacoDXF {
 public:
  void polilinha_fechada(const Contour& pontos, const std::string& camada, const std::string& tipo_de_linha = "");
  // A TEXT whose baseline starts at `ponto`.
  void texto(Point ponto, double altura, std::string_view texto, const std::string& camada);
  void linha(Point de, Point ate, const std::string& camada);
  void insert(const std::string& bloco, Point ponto, double rotacao_graus, const std::string& camada);

 private:
  friend class DesenhoDXF;
  enum class Tipo { POLILINHA, TEXTO, LINHA, INSERT };
  struct Entidade {
    Tipo tipo;
    std::string camada, tipo_de_linha, texto;  // texto: the TEXT's value or the block name
    Contour pontos;
    double altura = 0, rotacao = 0;
  };
  std::vector<Entidade> entidades_;
};

struct CamadaDXF {
  const char* nome;
  int cor;  // AutoCAD colour index
  const char* descricao;
};

class DesenhoDXF {
 public:
  void camadas(std::span<const CamadaDXF> lista);
  // Layers in the order they are declared (layer "0" always comes first).
  void camada(const std::string& nome, int cor, const std::string& descricao);
  EspacoDXF& modelo() { return modelo_; }
  // A new block of that name (the caller keeps names unique), base point at the origin.
  EspacoDXF& bloco(const std::string& nome);

  // The whole file, "\n" line ends (the exporter base writes CR LF).
  std::string texto() const;
  // The same; a failure while writing it is an ExportError "Falha ao gerar o <formato>: ...".
  std::string texto_ou_falha(std::string_view formato) const;

 private:
  struct Camada {
    std::string nome, descricao;
    int cor;
  };
  struct Bloco {
    std::string nome;
    EspacoDXF espaco;
  };
  std::vector<Camada> camadas_;
  EspacoDXF modelo_;
  std::deque<Bloco> blocos_;  // references to a block's space stay valid
};

}  // namespace ravelin
