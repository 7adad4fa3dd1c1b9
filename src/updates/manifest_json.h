#pragma once
// The release-list reader for a document that is already parsed; apart from manifest.h so
// that only its callers read the JSON library's header.
#include <nlohmann/json.hpp>

#include "updates/manifest.h"

namespace ravelin {

std::optional<Manifesto> ler_manifesto_objeto(const nlohmann::ordered_json& documento,
                                              std::optional<Bytes> publica = std::nullopt);

}  // namespace ravelin
