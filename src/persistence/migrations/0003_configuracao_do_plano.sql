-- A configuracao com que o plano de cada projeto foi otimizado, ao lado da do projeto.

CREATE TABLE IF NOT EXISTS plano (
	id_plano INTEGER NOT NULL,
	id_projeto INTEGER NOT NULL,
	configuracao_json TEXT,
	PRIMARY KEY (id_plano),
	FOREIGN KEY(id_projeto) REFERENCES projeto (id_projeto) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_plano_projeto ON plano (id_projeto);
