#pragma once
// The services package: everything the interface reaches the store and the engines through.
#include "services/bar_service.h"
#include "services/export_service.h"
#include "services/layout_editor.h"
#include "services/linear_report_service.h"
#include "services/linear_service.h"
#include "services/machine_service.h"
#include "services/material_service.h"
#include "services/nesting_service.h"
#include "services/profile_service.h"
#include "services/project_service.h"
#include "services/sheet_service.h"
#include "services/tool_service.h"
