#pragma once
// The error family: every foreseeable failure carries a complete Portuguese message.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace ravelin {

class RavelinError : public std::runtime_error {
 public:
  explicit RavelinError(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

#define RAVELIN_ERRO(Nome, Base)                                        \
  class Nome : public Base {                                            \
   public:                                                              \
    explicit Nome(const std::string& mensagem) : Base(mensagem) {}      \
  };

RAVELIN_ERRO(GeometryError, RavelinError)
RAVELIN_ERRO(InvalidPolygonError, GeometryError)
RAVELIN_ERRO(DegenerateGeometryError, GeometryError)
RAVELIN_ERRO(NestingError, RavelinError)
RAVELIN_ERRO(NoSheetAvailableError, NestingError)
RAVELIN_ERRO(NestingCancelledError, NestingError)
RAVELIN_ERRO(ImportFailure, RavelinError)
RAVELIN_ERRO(UnsupportedFormatError, RavelinError)
RAVELIN_ERRO(ExportError, RavelinError)
RAVELIN_ERRO(PostProcessorError, ExportError)
RAVELIN_ERRO(ProjectFileError, RavelinError)
RAVELIN_ERRO(PersistenceError, RavelinError)
RAVELIN_ERRO(ValidationError, RavelinError)
#undef RAVELIN_ERRO

using ImportError_ = ImportFailure;

// An outline the kernel cannot check or repair within its bounds; the readers, who know
// whose outline it is, name it with `mensagem`.
class ContornoIntratavel : public InvalidPolygonError {
 public:
  std::uint64_t limite() const { return limite_; }
  // The refusal with the outline as the reader names it ("O contorno da peça 'Estrela'").
  virtual std::string mensagem(const std::string& contorno) const = 0;

 protected:
  ContornoIntratavel(const std::string& mensagem, std::uint64_t limite)
      : InvalidPolygonError(mensagem), limite_(limite) {}

 private:
  std::uint64_t limite_;
};

// Rings that cross more often than the kernel can repair without hanging:
// "<contorno> se cruza mais de <limite> vezes, ...".
class ExcessoDeCruzamentos : public ContornoIntratavel {
 public:
  explicit ExcessoDeCruzamentos(std::uint64_t limite);
  std::string mensagem(const std::string& contorno) const override;
};

// An outline whose check and preparation would take more steps than the kernel allows.
class ExcessoDePassos : public ContornoIntratavel {
 public:
  explicit ExcessoDePassos(std::uint64_t limite);
  std::string mensagem(const std::string& contorno) const override;
};

class PartTooLargeError : public NestingError {
 public:
  explicit PartTooLargeError(const std::string& part_name, const std::string& detail = "");
  const std::string& part_name() const { return part_name_; }

 private:
  std::string part_name_;
};

class UnknownDialectError : public PostProcessorError {
 public:
  UnknownDialectError(const std::string& dialect,
                      const std::optional<std::vector<std::string>>& available = std::nullopt);
  const std::string& dialect() const { return dialect_; }

 private:
  std::string dialect_;
};

class EntityNotFoundError : public PersistenceError {
 public:
  using Chave = std::variant<std::int64_t, std::string>;
  EntityNotFoundError(const std::string& entity, Chave key);
  const std::string& entity() const { return entity_; }
  const Chave& key() const { return key_; }

 private:
  std::string entity_;
  Chave key_;
};

}  // namespace ravelin
