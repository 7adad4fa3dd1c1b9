-- Cada confirmacao do job presa ao plano guardado que ela confirmou (quando, as chapas que baixou
-- e as sobras que guardou), e as unidades que o plano nao posicionou. A tabela de confirmacoes e
-- refeita com as colunas novas; cada confirmacao anterior fica com o plano do seu projeto.

CREATE TABLE IF NOT EXISTS plano_nao_posicionada (
	id_plano_nao_posicionada INTEGER NOT NULL,
	id_plano INTEGER NOT NULL,
	id_peca INTEGER NOT NULL,
	quantidade INTEGER NOT NULL,
	motivo TEXT,
	PRIMARY KEY (id_plano_nao_posicionada),
	FOREIGN KEY(id_plano) REFERENCES plano (id_plano) ON DELETE CASCADE,
	FOREIGN KEY(id_peca) REFERENCES peca (id_peca) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_plano_nao_posicionada_plano ON plano_nao_posicionada (id_plano);

ALTER TABLE plano_confirmacao RENAME TO plano_confirmacao_0004;
CREATE TABLE plano_confirmacao (
	id_plano_confirmacao INTEGER NOT NULL,
	id_projeto INTEGER NOT NULL,
	confirmado_em DATETIME NOT NULL,
	id_plano INTEGER,
	chapas_baixadas TEXT,
	sobras_guardadas TEXT,
	PRIMARY KEY (id_plano_confirmacao),
	FOREIGN KEY(id_projeto) REFERENCES projeto (id_projeto) ON DELETE CASCADE,
	FOREIGN KEY(id_plano) REFERENCES plano (id_plano) ON DELETE CASCADE
);
INSERT INTO plano_confirmacao (id_plano_confirmacao, id_projeto, confirmado_em, id_plano)
	SELECT c.id_plano_confirmacao, c.id_projeto, c.confirmado_em,
	       (SELECT min(p.id_plano) FROM plano p WHERE p.id_projeto = c.id_projeto)
	FROM plano_confirmacao_0004 c;
DROP TABLE plano_confirmacao_0004;
CREATE INDEX idx_plano_confirmacao_projeto ON plano_confirmacao (id_projeto);
CREATE INDEX idx_plano_confirmacao_plano ON plano_confirmacao (id_plano);
