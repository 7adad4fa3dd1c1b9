#pragma once
// The store's entry: the data folder, the database address, the database object and the
// process-wide one.
#include "persistence/dados.h"
#include "persistence/database.h"
