#pragma once
// The report package: callers outside it use only these names.
#include "reporting/canvas.h"
#include "reporting/linear_pages.h"
#include "reporting/mapa_de_cores.h"
#include "reporting/metricas_chapa.h"
#include "reporting/pagina_da_chapa.h"
#include "reporting/pdf_canvas.h"
#include "reporting/pdf_exporter.h"
#include "reporting/relatorio_de_chapas.h"
#include "reporting/report_pages.h"
#include "reporting/theme.h"
