#pragma once
// The file-safety entry: atomic writing, owner-only access and process hardening.
#include "security/blindagem.h"
#include "security/escrita_atomica.h"
#include "security/restricao.h"
