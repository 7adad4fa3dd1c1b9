#pragma once
// The report package: callers outside it use only these names.
#include "reporting/canvas.h"
#include "reporting/linear_pages.h"
#include "reporting/mapa_de_cores.h"
#include "reporting/pdf_canvas.h"
#include "reporting/report_pages.h"
#include "reporting/theme.h"
