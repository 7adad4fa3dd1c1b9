#pragma once
// The store's entry: the data folder, the database address, the database object and the
// process-wide one, and the repositories that read and write it inside a unit of work.
#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/repositorios.h"
