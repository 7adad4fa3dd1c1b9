#pragma once
// The bar-cutting package: callers outside the engines use only these names.
#include "linear/base_strategy.h"
#include "linear/linear_engine.h"
#include "linear/linear_request.h"
#include "linear/melhor_padrao.h"
#include "linear/padroes.h"
#include "linear/registry.h"
#include "linear/sobras.h"
