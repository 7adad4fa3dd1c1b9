-- A lista de chapas de cada projeto, em ordem, ligada as chapas do catalogo.

CREATE TABLE IF NOT EXISTS projeto_chapa (
	id_projeto_chapa INTEGER NOT NULL,
	id_projeto INTEGER NOT NULL,
	id_chapa INTEGER NOT NULL,
	posicao INTEGER NOT NULL,
	quantidade INTEGER NOT NULL,
	PRIMARY KEY (id_projeto_chapa),
	FOREIGN KEY(id_projeto) REFERENCES projeto (id_projeto) ON DELETE CASCADE,
	FOREIGN KEY(id_chapa) REFERENCES chapa (id_chapa) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_projeto_chapa_projeto ON projeto_chapa (id_projeto);
