#pragma once
// The store's entry: the data folder, the database address, the database object and the
// process-wide one, the error of a store that cannot be used, and the repositories that read
// and write it inside a unit of work.
#include "persistence/banco_inutilizavel.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/repositorios.h"
