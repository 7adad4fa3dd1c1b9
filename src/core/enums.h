#pragma once
// The vocabulary of sheet cutting. Each member has a fixed text value, which is what the
// store and the project file hold; de_texto<E> refuses any other text with
// std::invalid_argument (outside the RavelinError family).
#include <span>
#include <string_view>
#include <vector>

namespace ravelin {

template <class E>
E de_texto(std::string_view texto);
// Every member in declaration order (the order the interface lists them in).
template <class E>
std::span<const E> membros();

// Cutting process of a machine.
enum class ProcessType { LASER, PLASMA, ROUTER_CNC, WATERJET, KNIFE };
std::string_view valor(ProcessType p);
std::string_view label(ProcessType p);
bool uses_z_axis(ProcessType p);   // router only: the tool goes down to programmed depths
bool needs_pierce(ProcessType p);  // plasma and waterjet pierce before cutting
bool is_knife(ProcessType p);      // contact cutting: drag compensation and overcut

// Rotations a part allows.
enum class RotationPolicy { NONE, QUARTER, FREE };
std::string_view valor(RotationPolicy r);
std::string_view label(RotationPolicy r);
// Angles for the engines to try; FREE uses max(1, integer part of free_steps) equal steps.
std::vector<double> allowed_angles(RotationPolicy r, double free_steps = 8);
// Whether an angle obeys the policy; FREE accepts every angle.
bool permite(RotationPolicy r, double angulo_graus, double tolerancia = 1e-6);
// Rotation of one key press in the manual layout editor.
double passo_manual_graus(RotationPolicy r);

// What the machine does with a part's outline.
enum class PartType { CORTE, GRAVACAO };
std::string_view valor(PartType t);
std::string_view label(PartType t);

// Speed-for-yield trade-off of both engines.
enum class NestingQuality { RAPIDA, EQUILIBRADA, ALTA };
std::string_view valor(NestingQuality q);
std::string_view label(NestingQuality q);

// Who compensates the tool radius on the final path (no labels).
enum class KerfCompensationMode { SOFTWARE, MAQUINA, NENHUMA };
std::string_view valor(KerfCompensationMode m);

// The angle brought into [0, 360) by a double floating remainder (−90 gives 270).
double angulo_normalizado(double angulo);

}  // namespace ravelin
