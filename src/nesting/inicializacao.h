#pragma once
// Start-up of the nesting layer: the calls that the core makes upwards at run time.

namespace ravelin {

// Gives project validation the fit check of this layer (primeira_peca_grande_demais).
// Safe to call more than once; the hook is set the first time only.
void iniciar_nesting();

}  // namespace ravelin
