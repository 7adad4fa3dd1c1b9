#pragma once
// Part name to colour index, in order of first appearance: a part keeps one colour on
// screen and on paper, in the drawing and in its legend.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ravelin {

class MapaDeCores {
 public:
  // A new name gets the map's current size as its index; a known name keeps its own.
  void acrescentar(const std::string& nome);
  // 0 for a name the map does not know.
  int indice(const std::string& nome) const;
  bool contem(const std::string& nome) const { return indices_.contains(nome); }
  std::size_t tamanho() const { return nomes_.size(); }
  const std::vector<std::string>& nomes() const { return nomes_; }

 private:
  std::vector<std::string> nomes_;
  std::unordered_map<std::string, int> indices_;
};

}  // namespace ravelin
