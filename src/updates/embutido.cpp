/*
 * Exposes two build-time macro values as functions the program can call.
 */
#include "updates/embutido.h"

namespace ravelin::embutido {

std::string_view chave_publica() { return RAVELIN_CHAVE_PUBLICA; }
std::string_view url_atualizacao() { return RAVELIN_URL_ATUALIZACAO; }

}  // namespace ravelin::embutido
