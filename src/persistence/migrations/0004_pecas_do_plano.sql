-- As linhas de peca que so o plano tem: pecas com que ele foi otimizado e que a lista ja nao tem
-- como eram (mudadas ou tiradas depois), guardadas para as suas posicoes e nunca listadas.

CREATE TABLE IF NOT EXISTS plano_peca (
	id_plano_peca INTEGER NOT NULL,
	id_peca INTEGER NOT NULL,
	PRIMARY KEY (id_plano_peca),
	FOREIGN KEY(id_peca) REFERENCES peca (id_peca) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_plano_peca_peca ON plano_peca (id_peca);

-- Quando o job de cada projeto foi confirmado pela primeira vez.

CREATE TABLE IF NOT EXISTS plano_confirmacao (
	id_plano_confirmacao INTEGER NOT NULL,
	id_projeto INTEGER NOT NULL,
	confirmado_em DATETIME NOT NULL,
	PRIMARY KEY (id_plano_confirmacao),
	FOREIGN KEY(id_projeto) REFERENCES projeto (id_projeto) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_plano_confirmacao_projeto ON plano_confirmacao (id_projeto);
