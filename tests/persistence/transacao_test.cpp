/*
 * Checks what Database::transacao leaves behind when its body succeeds, throws, or meets a refusal
 * by SQLite. The helpers write one row through the session's connection and pass the new key to
 * registrar_id, which ties the identifier held in memory to the fate of the transaction. Between
 * them the tests look at the identifiers after the call, the exception's type and text, and the
 * row counts, read through a separate session once the transaction has ended.
 */
#include <gtest/gtest.h>

#include "apoio.h"
#include "core/exceptions.h"
#include "persistence/dados.h"
#include "persistence/database.h"

namespace ravelin {
namespace {

// Stand-ins for the stored records: only the identifier matters to the unit of work.
struct Registro {
  Identificador id;
  std::string nome;
};

// Inserts (or, with an identifier, rewrites) the row and hands the identifier out.
void salvar_projeto(Sessao& s, const std::shared_ptr<Registro>& p) {
  auto& c = s.conexao();
  if (p->id) {
    auto cmd = c.preparar("UPDATE projeto SET nome = ? WHERE id_projeto = ?");
    cmd.ligar(1, p->nome).ligar(2, *p->id).executar();
    // The value does not change here, yet it is registered too: after a failure the record must
    // keep the identifier it had, as RegistroJaGravadoMantemSeuIdentificador expects of 5, and not
    // come back empty.
    registrar_id(s, p, &Registro::id, *p->id);
    return;
  }
  auto cmd = c.preparar("INSERT INTO projeto (nome, criado_em, atualizado_em) VALUES (?, 'x', 'x')");
  cmd.ligar(1, p->nome).executar();
  registrar_id(s, p, &Registro::id, c.ultimo_id());
}

// The project must be saved first: its identifier is dereferenced without a check, which is why
// salvar_tudo calls salvar_projeto before this.
void salvar_peca(Sessao& s, const Registro& projeto, const std::shared_ptr<Registro>& peca) {
  auto& c = s.conexao();
  auto cmd = c.preparar(
      "INSERT INTO peca (id_projeto, nome, tipo_geometria, quantidade, rotacao_permitida, prioridade, incluida, tipo, "
      "profundidade_mm) VALUES (?, ?, 'retangular', 1, 'livre', 0, 1, 'corte', 0)");
  cmd.ligar(1, *projeto.id).ligar(2, peca->nome).executar();
  registrar_id(s, peca, &Registro::id, c.ultimo_id());
}

// A layout reached through accessors, as a value-like record would be.
class Folha {
 public:
  Identificador id() const { return id_; }
  void definir_id(Identificador v) { id_ = v; }

 private:
  Identificador id_;
};

void salvar_layout(Sessao& s, const Registro& projeto, Folha& folha) {
  auto& c = s.conexao();
  auto cmd = c.preparar("INSERT INTO layout (id_projeto, numero, gerado_em) VALUES (?, 1, 'x')");
  cmd.ligar(1, *projeto.id).executar();
  // With no member to point at, the earlier identifier and a setter are passed instead. The setter
  // holds a reference, so the Folha must outlive the transaction, whose failure empties the
  // identifier through it.
  registrar_id(s, folha.id(), [&folha](Identificador v) { folha.definir_id(v); }, c.ultimo_id());
}

// GoogleTest builds a new fixture for each test, so each one starts from a newly created in-memory
// schema and no rows carry over.
class UnidadeDeTrabalho : public ::testing::Test {
 protected:
  void SetUp() override { banco.criar_schema(); }
  std::int64_t contar(const std::string& tabela) {
    Sessao s = banco.sessao();
    return teste::contar(s.conexao(), tabela);
  }
  Database banco{url_sqlite(":memory:")};
};

TEST_F(UnidadeDeTrabalho, FalhaDevolveOsIdentificadoresEDesfazAsLinhas) {
  auto projeto = std::make_shared<Registro>(Registro{std::nullopt, "Projeto"});
  auto a = std::make_shared<Registro>(Registro{std::nullopt, "A"});
  auto b = std::make_shared<Registro>(Registro{std::nullopt, "B"});
  Folha folha;
  auto salvar_tudo = [&](Sessao& s) {
    salvar_projeto(s, projeto);
    salvar_peca(s, *projeto, a);
    salvar_peca(s, *projeto, b);
    salvar_layout(s, *projeto, folha);
  };

  try {
    banco.transacao([&](Sessao& s) {
      salvar_tudo(s);
      // The identifiers are already visible inside the body, so finding them empty after the
      // failure proves they were taken back rather than never given.
      EXPECT_TRUE(projeto->id && a->id && b->id && folha.id());
      throw std::runtime_error("disco cheio");
    });
    FAIL() << "a falha deveria chegar ao chamador";
  } catch (const PersistenceError& e) {
    EXPECT_STREQ(e.what(), "Falha ao gravar no banco de dados: disco cheio");
    try {
      std::rethrow_if_nested(e);
      ADD_FAILURE() << "a causa deveria vir anexada";
    } catch (const std::runtime_error& causa) {
      EXPECT_STREQ(causa.what(), "disco cheio");
    }
  }
  EXPECT_FALSE(projeto->id);
  EXPECT_FALSE(a->id);
  EXPECT_FALSE(b->id);
  EXPECT_FALSE(folha.id());
  for (const char* t : {"projeto", "peca", "layout"}) EXPECT_EQ(contar(t), 0) << t;

  // Read as never stored: the next save inserts them again.
  banco.transacao(salvar_tudo);
  EXPECT_TRUE(projeto->id && a->id && b->id && folha.id());
  EXPECT_EQ(contar("peca"), 2);
}

TEST_F(UnidadeDeTrabalho, RegistroJaGravadoMantemSeuIdentificador) {
  auto projeto = std::make_shared<Registro>(Registro{std::nullopt, "P"});
  banco.transacao([&](Sessao& s) {
    s.conexao().executar("INSERT INTO projeto (id_projeto, nome, criado_em, atualizado_em) VALUES (5, 'P', 'x', 'x')");
  });
  // Set by hand to match the row inserted above, so salvar_projeto takes its UPDATE branch for
  // this record and its INSERT branch for the new one.
  projeto->id = 5;
  auto novo = std::make_shared<Registro>(Registro{std::nullopt, "N"});
  EXPECT_THROW(banco.transacao([&](Sessao& s) {
    salvar_projeto(s, projeto);
    salvar_projeto(s, novo);
    throw ValidationError("largura deve ser positiva");
  }),
               PersistenceError);
  EXPECT_EQ(projeto->id, 5);
  EXPECT_FALSE(novo->id);
  EXPECT_EQ(contar("projeto"), 1);
}

TEST_F(UnidadeDeTrabalho, ErrosDaFamiliaDoBancoPassamIntactosOsOutrosGanhamPrefixo) {
  // Returns what reached the caller, for each case to rethrow into its own handlers. The parameter
  // is auto because throw copies by static type: a base class parameter would slice the key off
  // EntityNotFoundError.
  auto falha_com = [&](auto erro) -> std::exception_ptr {
    try {
      banco.transacao([&](Sessao&) { throw erro; });
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  };
  try {
    std::rethrow_exception(falha_com(EntityNotFoundError("Projeto", std::int64_t{42})));
  } catch (const EntityNotFoundError& e) {
    EXPECT_EQ(std::get<std::int64_t>(e.key()), 42);
  }
  try {
    std::rethrow_exception(falha_com(PersistenceError("ja era do banco")));
  } catch (const PersistenceError& e) {
    EXPECT_STREQ(e.what(), "ja era do banco");
  }
  try {
    std::rethrow_exception(falha_com(ValidationError("quantidade negativa")));
  } catch (const ValidationError&) {
    ADD_FAILURE() << "chega como PersistenceError, nao como ValidationError";
  } catch (const PersistenceError& e) {
    EXPECT_STREQ(e.what(), "Falha ao gravar no banco de dados: quantidade negativa");
  }
}

TEST_F(UnidadeDeTrabalho, RecusaDoBancoNoCorpoOuNoCommitViraPersistenceError) {
  EXPECT_THROW(
      {
        try {
          banco.transacao([](Sessao& s) {
            s.conexao().executar("INSERT INTO material (nome) VALUES ('Aco')");
            s.conexao().executar("INSERT INTO material (nome) VALUES (NULL)");
          });
        } catch (const PersistenceError& e) {
          EXPECT_STREQ(e.what(), "Falha ao gravar no banco de dados: NOT NULL constraint failed: material.nome");
          throw;
        }
      },
      PersistenceError);
  // The first insert was valid on its own; zero rows show it was undone with the second.
  EXPECT_EQ(contar("material"), 0);

  try {
    banco.transacao([](Sessao& s) {
      auto cmd = s.conexao().preparar(
          "INSERT INTO chapa (largura_mm, altura_mm, espessura_mm, margem_mm, quantidade_estoque, eh_sobra, "
          "criado_em) VALUES (?, 10, 1, 0, 0, 0, 'x')");
      // Binds the width, the only parameter. Height 10 and thickness 1 are positive literals, so
      // the negative width alone trips the check.
      cmd.ligar(1, -5.0).executar();
    });
    ADD_FAILURE() << "a checagem deveria recusar";
  } catch (const PersistenceError& e) {
    EXPECT_STREQ(e.what(), "Falha ao gravar no banco de dados: CHECK constraint failed: ck_chapa_dimensoes");
  }

  // A deferred key is only checked at the commit, which is part of the guarded stretch.
  auto peca = std::make_shared<Registro>(Registro{std::nullopt, "orfa"});
  Registro projeto_inexistente{99, "?"};
  EXPECT_THROW(banco.transacao([&](Sessao& s) {
    s.conexao().executar("PRAGMA defer_foreign_keys = ON");
    salvar_peca(s, projeto_inexistente, peca);
  }),
               PersistenceError);
  EXPECT_FALSE(peca->id);
  EXPECT_EQ(contar("peca"), 0);
}

TEST_F(UnidadeDeTrabalho, SucessoConfirmaEDevolveOResultado) {
  auto projeto = std::make_shared<Registro>(Registro{std::nullopt, "P"});
  // The body's return value comes out of transacao, so it can be compared with the identifier left
  // in the record.
  std::int64_t id = banco.transacao([&](Sessao& s) {
    salvar_projeto(s, projeto);
    return *projeto->id;
  });
  EXPECT_EQ(projeto->id, id);
  EXPECT_EQ(contar("projeto"), 1);
}

}  // namespace
}  // namespace ravelin
