/*
 * Pins the text under which enum members are stored, the yes-or-no questions asked of a cutting
 * process, and the angles a rotation policy lists and accepts. membros feeds the round trip, so
 * valor and de_texto are checked as inverses of each other. allowed_angles yields a finite list,
 * while permite judges one given angle, including angles outside 0 to 360.
 */
#include "core/enums.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/exceptions.h"

namespace ravelin {
namespace {

TEST(Enumeracoes, TextoIdaEVolta) {
  // Two members sharing one text would fail here, since de_texto can lead back to only one of
  // them.
  for (auto p : membros<ProcessType>()) EXPECT_EQ(de_texto<ProcessType>(valor(p)), p);
  for (auto r : membros<RotationPolicy>()) EXPECT_EQ(de_texto<RotationPolicy>(valor(r)), r);
  for (auto t : membros<PartType>()) EXPECT_EQ(de_texto<PartType>(valor(t)), t);
  for (auto q : membros<NestingQuality>()) EXPECT_EQ(de_texto<NestingQuality>(valor(q)), q);
  for (auto k : membros<KerfCompensationMode>()) EXPECT_EQ(de_texto<KerfCompensationMode>(valor(k)), k);
  EXPECT_EQ(membros<ProcessType>().size(), 5u);
  EXPECT_EQ(de_texto<ProcessType>("jato_dagua"), ProcessType::WATERJET);
  EXPECT_EQ(label(ProcessType::KNIFE), "Faca (vinil, tecido, couro, papelão)");
  EXPECT_EQ(valor(RotationPolicy::QUARTER), "90_graus");
  EXPECT_EQ(label(NestingQuality::EQUILIBRADA), "Equilibrada (padrão)");
  EXPECT_EQ(label(PartType::GRAVACAO), "Desbaste / gravação (profundidade)");
}

TEST(Enumeracoes, TextoDesconhecidoFalhaForaDaFamilia) {
  // The member name is no stored value, nor is a case variant.
  for (const char* t : {"LASER", "Laser", "", "laser "}) {
    EXPECT_THROW(de_texto<ProcessType>(t), std::invalid_argument) << t;
    try {
      // EXPECT_THROW would accept a type derived from both families, so a second call looks at the
      // exception again; the RavelinError handler has to stand before the catch-all.
      de_texto<ProcessType>(t);
    } catch (const RavelinError&) {
      ADD_FAILURE() << "inside the RavelinError family: " << t;
    } catch (...) {
    }
  }
  EXPECT_THROW(de_texto<KerfCompensationMode>("SOFTWARE"), std::invalid_argument);
  EXPECT_THROW(de_texto<NestingQuality>("media"), std::invalid_argument);
}

TEST(Enumeracoes, Processos) {
  EXPECT_TRUE(uses_z_axis(de_texto<ProcessType>("router_cnc")));
  EXPECT_FALSE(uses_z_axis(ProcessType::KNIFE));
  EXPECT_TRUE(needs_pierce(ProcessType::PLASMA));
  EXPECT_TRUE(needs_pierce(ProcessType::WATERJET));
  EXPECT_FALSE(needs_pierce(ProcessType::LASER));
  EXPECT_TRUE(is_knife(ProcessType::KNIFE));
}

TEST(Rotacao, AngulosPermitidos) {
  using V = std::vector<double>;
  EXPECT_EQ(allowed_angles(RotationPolicy::NONE), V{0.0});
  EXPECT_EQ(allowed_angles(RotationPolicy::QUARTER), (V{0, 90, 180, 270}));
  EXPECT_EQ(allowed_angles(RotationPolicy::FREE), (V{0, 45, 90, 135, 180, 225, 270, 315}));
  EXPECT_EQ(allowed_angles(RotationPolicy::FREE, 0), V{0.0});
  EXPECT_EQ(allowed_angles(RotationPolicy::FREE, -3), V{0.0});
  // The count is cut, not rounded: 2.9 gives two steps of 180, where 3 would give 0, 120, 240.
  EXPECT_EQ(allowed_angles(RotationPolicy::FREE, 2.9), (V{0, 180}));
  V sete = allowed_angles(RotationPolicy::FREE, 7);
  ASSERT_EQ(sete.size(), 7u);
  EXPECT_EQ(sete[1], 51.428571);
  // 2 × 360 / 7 is 102.857142857, rounded to six decimals. Doubling the rounded 51.428571 would
  // give 102.857142, so rounding has to come last.
  EXPECT_EQ(sete[2], 102.857143);
}

TEST(Rotacao, Permite) {
  struct Caso {
    RotationPolicy r;
    double angulo;
    bool aceito;
  };
  const Caso casos[] = {
      {RotationPolicy::QUARTER, -90, true}, {RotationPolicy::QUARTER, 449.9999995, true},
      {RotationPolicy::QUARTER, 45, false}, {RotationPolicy::QUARTER, 180.00001, false},
      {RotationPolicy::NONE, 360, true},    {RotationPolicy::NONE, -720, true},
      {RotationPolicy::NONE, 90, false},    {RotationPolicy::NONE, 359.9999995, true},
      {RotationPolicy::FREE, 37, true},     {RotationPolicy::FREE, -1234.5, true},
  };
  // 449.9999995 is 5e-7 short of 90 after one turn and passes, 180.00001 is 1e-5 off and fails, so
  // the default tolerance lies between them. 359.9999995 must count as near 0, across the wrap.
  for (const auto& c : casos) EXPECT_EQ(permite(c.r, c.angulo), c.aceito) << valor(c.r) << " " << c.angulo;
  EXPECT_TRUE(permite(RotationPolicy::QUARTER, 91, 1.5));
  EXPECT_EQ(passo_manual_graus(RotationPolicy::FREE), 15.0);
  EXPECT_EQ(passo_manual_graus(RotationPolicy::NONE), 90.0);
}

TEST(Rotacao, AnguloNormalizado) {
  EXPECT_EQ(angulo_normalizado(-90), 270.0);
  EXPECT_EQ(angulo_normalizado(720), 0.0);
  EXPECT_EQ(angulo_normalizado(360.5), 0.5);
  EXPECT_EQ(angulo_normalizado(-360), 0.0);
}

}  // namespace
}  // namespace ravelin
