-- Uma confirmacao do job registra estoque que saiu da oficina: nenhum salvamento, edicao ou nova
-- otimizacao a apaga. A tabela de confirmacoes e refeita com o plano ligado por ON DELETE SET NULL
-- (um plano substituido deixa a confirmacao, sem ligacao), com cada linha copiada como estava.

ALTER TABLE plano_confirmacao RENAME TO plano_confirmacao_0005;
CREATE TABLE plano_confirmacao (
	id_plano_confirmacao INTEGER NOT NULL,
	id_projeto INTEGER NOT NULL,
	confirmado_em DATETIME NOT NULL,
	id_plano INTEGER,
	chapas_baixadas TEXT,
	sobras_guardadas TEXT,
	PRIMARY KEY (id_plano_confirmacao),
	FOREIGN KEY(id_projeto) REFERENCES projeto (id_projeto) ON DELETE CASCADE,
	FOREIGN KEY(id_plano) REFERENCES plano (id_plano) ON DELETE SET NULL
);
INSERT INTO plano_confirmacao (id_plano_confirmacao, id_projeto, confirmado_em, id_plano, chapas_baixadas,
                               sobras_guardadas)
	SELECT id_plano_confirmacao, id_projeto, confirmado_em, id_plano, chapas_baixadas, sobras_guardadas
	FROM plano_confirmacao_0005;
DROP TABLE plano_confirmacao_0005;
CREATE INDEX idx_plano_confirmacao_projeto ON plano_confirmacao (id_projeto);
CREATE INDEX idx_plano_confirmacao_plano ON plano_confirmacao (id_plano);
