#pragma once
// The machine time of one sheet's program, summed move by move as the dialect writes it.
#include <functional>

#include "exporters/toolpath.h"

namespace ravelin {

struct Machine;
class BasePostProcessor;

// Every move the dialect writes for the sheet, from the start of the program to the end of its
// last cut, at the speeds the program gives it: feeds at the contour's feed (the lead-in at the
// entry ramp's), plunges at the plunge feed, rapids in X, Y and Z at the machine's travel speed
// (at least the job's feed), dwells as written. For each pass: the plunge from the travel
// height, the vertical moves over the tabs, the closing overlap, the retract, the rapid back to
// the start; on a torch with a height axis its pierce and cutting heights, and after a
// micro-joint its pierce again; the tabs a beam crosses switched off, at rapid. Where the
// controller compensates, the path it runs: each stretch half the kerf to the left, an arc
// round every outer corner, the inner corners cut short, entered from the point where the
// compensation is switched on. The last retract and the return to the origin follow the last
// cut and are not counted. `cada` sees each contour as the screen animates it, in time order:
// the rapid to its start, one pause at its start for its dwells and plunges, its points cut
// once taking the time of all its passes, and one stop at its end for the rapids inside it.
TemposDaChapa tempos_do_programa(const ToolPath& caminho, const Machine& machine, const BasePostProcessor& dialeto,
                                 const std::function<void(const TrechoNoTempo&)>& cada = {});

}  // namespace ravelin
