#pragma once
// The main records in one include, so that callers need not know the header of each.
// Widely included: keep it to record headers (no GEOS, Clipper, JSON or Qt).
#include "core/enums.h"
#include "core/exceptions.h"
#include "core/layout.h"
#include "core/linear_models.h"
#include "core/machine.h"
#include "core/material.h"
#include "core/nesting_config.h"
#include "core/nesting_result.h"
#include "core/part.h"
#include "core/part_instance.h"
#include "core/placement.h"
#include "core/process_profiles.h"
#include "core/project.h"
#include "core/sheet.h"
