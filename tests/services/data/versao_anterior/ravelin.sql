PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE material (
	id_material INTEGER NOT NULL,
	nome VARCHAR(120) NOT NULL,
	densidade_kg_m3 FLOAT,
	custo_por_m2 FLOAT,
	observacoes TEXT,
	PRIMARY KEY (id_material)
);
CREATE TABLE chapa (
	id_chapa INTEGER NOT NULL,
	id_material INTEGER,
	nome VARCHAR(120),
	largura_mm FLOAT NOT NULL,
	altura_mm FLOAT NOT NULL,
	espessura_mm FLOAT NOT NULL,
	margem_mm FLOAT NOT NULL,
	quantidade_estoque INTEGER NOT NULL,
	eh_sobra BOOLEAN NOT NULL,
	id_sobra_origem INTEGER,
	criado_em DATETIME NOT NULL,
	PRIMARY KEY (id_chapa),
	FOREIGN KEY(id_material) REFERENCES material (id_material),
	FOREIGN KEY(id_sobra_origem) REFERENCES layout (id_layout),
	CONSTRAINT ck_chapa_dimensoes CHECK (largura_mm > 0 AND altura_mm > 0)
);
INSERT INTO chapa VALUES(1,NULL,'1000x500x3mm',1000.0,500.0,3.0,0.0,5,0,NULL,'2026-12-16 23:06:40.661376');
CREATE TABLE maquina (
	id_maquina INTEGER NOT NULL,
	nome VARCHAR(120) NOT NULL,
	tipo_processo VARCHAR(20) NOT NULL,
	fabricante VARCHAR(120),
	dialeto_controlador VARCHAR(40) NOT NULL,
	kerf_padrao_mm FLOAT NOT NULL,
	velocidade_corte_mm_min FLOAT,
	velocidade_deslocamento_mm_min FLOAT,
	potencia_padrao FLOAT,
	area_util_x_mm FLOAT,
	area_util_y_mm FLOAT,
	parametros_json TEXT,
	observacoes TEXT,
	observacoes_mcodes_proprietarios TEXT,
	PRIMARY KEY (id_maquina),
	CONSTRAINT ck_maquina_processo CHECK (tipo_processo IN ('laser','plasma','router_cnc','jato_dagua','faca'))
);
INSERT INTO maquina VALUES(1,'Laser da oficina','laser',NULL,'GRBL',0.2000000000000000111,1500.0,3000.0,100.0,NULL,NULL,'{}',NULL,NULL);
CREATE TABLE ferramenta (
	id_ferramenta INTEGER NOT NULL,
	nome VARCHAR(160) NOT NULL,
	tipo VARCHAR(24) NOT NULL,
	diametro_mm FLOAT NOT NULL,
	numero_cortes INTEGER NOT NULL,
	helice VARCHAR(16) NOT NULL,
	angulo_v_graus FLOAT,
	diametro_haste_mm FLOAT,
	comprimento_util_mm FLOAT,
	comprimento_total_mm FLOAT,
	material_ferramenta VARCHAR(16) NOT NULL,
	revestimento VARCHAR(60),
	rpm FLOAT NOT NULL,
	avanco_mm_min FLOAT NOT NULL,
	avanco_mergulho_mm_min FLOAT NOT NULL,
	profundidade_passe_mm FLOAT NOT NULL,
	materiais_indicados TEXT,
	fabricante VARCHAR(120),
	codigo VARCHAR(60),
	observacoes TEXT,
	unidade VARCHAR(4) NOT NULL,
	do_catalogo BOOLEAN NOT NULL,
	PRIMARY KEY (id_ferramenta),
	CONSTRAINT ck_ferramenta_diametro CHECK (diametro_mm > 0),
	CONSTRAINT ck_ferramenta_cortes CHECK (numero_cortes >= 1)
);
CREATE TABLE linha_de_corte (
	id_linha INTEGER NOT NULL,
	id_maquina INTEGER NOT NULL,
	material VARCHAR(120) NOT NULL,
	espessura_mm FLOAT NOT NULL,
	qualidade VARCHAR(24) NOT NULL,
	area_minima_mm2 FLOAT NOT NULL,
	avanco_mm_min FLOAT,
	kerf_mm FLOAT,
	pierce_delay_s FLOAT,
	potencia FLOAT,
	altura_perfuracao_mm FLOAT,
	altura_corte_mm FLOAT,
	fracao_avanco_lead FLOAT,
	condicao_corte VARCHAR(40),
	metodo_perfuracao VARCHAR(40),
	observacao TEXT,
	PRIMARY KEY (id_linha),
	FOREIGN KEY(id_maquina) REFERENCES maquina (id_maquina) ON DELETE CASCADE,
	CONSTRAINT ck_linha_corte_espessura CHECK (espessura_mm > 0),
	CONSTRAINT ck_linha_corte_area CHECK (area_minima_mm2 >= 0),
	CONSTRAINT ck_linha_corte_qualidade CHECK (qualidade IN ('alta_velocidade','media','alta_qualidade','marcacao'))
);
CREATE TABLE projeto (
	id_projeto INTEGER NOT NULL,
	nome VARCHAR(160) NOT NULL,
	id_maquina INTEGER,
	configuracao_json TEXT,
	observacoes TEXT,
	criado_em DATETIME NOT NULL,
	atualizado_em DATETIME NOT NULL,
	PRIMARY KEY (id_projeto),
	FOREIGN KEY(id_maquina) REFERENCES maquina (id_maquina)
);
INSERT INTO projeto VALUES(1,'Oficina antiga',1,'{"kerf_mm": 0.2, "separacao_mm": 0.0, "distancia_borda_mm": 0.0, "margem_chapa_mm": 0.0, "qualidade": "equilibrada", "rotacao_forcada": null, "passos_rotacao_livre": 8, "tempo_limite_s": 30.0, "semente": 20260807, "simplificacao_mm": 0.05, "estrategia": null, "corte_guilhotinado": false, "preferir_sobras": true, "gravidade": "inferior_esquerda", "compensacao_kerf": "software", "area_minima_sobra_mm2": 10000.0, "lado_minimo_sobra_mm": 50.0, "maximo_sobras_por_chapa": 4, "razao_maxima_sobra": 0.0, "sobras_irregulares": false}',NULL,'2026-12-16 23:06:40.664456','2026-12-16 23:06:40.664456');
CREATE TABLE peca (
	id_peca INTEGER NOT NULL,
	id_projeto INTEGER NOT NULL,
	nome VARCHAR(160) NOT NULL,
	tipo_geometria VARCHAR(20) NOT NULL,
	largura_mm FLOAT,
	altura_mm FLOAT,
	geometria_wkb BLOB,
	geometria_dxf_svg BLOB,
	quantidade INTEGER NOT NULL,
	rotacao_permitida VARCHAR(16) NOT NULL,
	prioridade INTEGER NOT NULL,
	origem VARCHAR(255),
	observacoes TEXT,
	incluida BOOLEAN NOT NULL,
	tipo VARCHAR(16) DEFAULT 'corte' NOT NULL,
	profundidade_mm FLOAT DEFAULT '0' NOT NULL,
	PRIMARY KEY (id_peca),
	FOREIGN KEY(id_projeto) REFERENCES projeto (id_projeto) ON DELETE CASCADE,
	CONSTRAINT ck_peca_tipo CHECK (tipo_geometria IN ('retangular','irregular')),
	CONSTRAINT ck_peca_tipo_corte CHECK (tipo IN ('corte','gravacao')),
	CONSTRAINT ck_peca_profundidade CHECK (profundidade_mm >= 0),
	CONSTRAINT ck_peca_rotacao CHECK (rotacao_permitida IN ('nenhuma','90_graus','livre')),
	CONSTRAINT ck_peca_quantidade CHECK (quantidade >= 0)
);
INSERT INTO peca VALUES(1,1,'Tampo','retangular',300.0,200.0,X'01030000000100000005000000000000000000000000000000000000000000000000c0724000000000000000000000000000c0724000000000000069400000000000000000000000000000694000000000000000000000000000000000',NULL,2,'90_graus',0,NULL,NULL,1,'corte',0.0);
INSERT INTO peca VALUES(2,1,'Lateral','retangular',150.0,100.0,X'01030000000100000005000000000000000000000000000000000000000000000000c0624000000000000000000000000000c0624000000000000059400000000000000000000000000000594000000000000000000000000000000000',NULL,1,'90_graus',0,NULL,NULL,1,'corte',0.0);
CREATE TABLE layout (
	id_layout INTEGER NOT NULL,
	id_projeto INTEGER NOT NULL,
	id_chapa INTEGER,
	numero INTEGER NOT NULL,
	percentual_aproveitamento FLOAT,
	gerado_em DATETIME NOT NULL,
	chapa_largura_mm FLOAT,
	chapa_altura_mm FLOAT,
	chapa_espessura_mm FLOAT,
	chapa_margem_mm FLOAT,
	chapa_recuo_borda_mm FLOAT,
	PRIMARY KEY (id_layout),
	FOREIGN KEY(id_projeto) REFERENCES projeto (id_projeto) ON DELETE CASCADE,
	FOREIGN KEY(id_chapa) REFERENCES chapa (id_chapa)
);
INSERT INTO layout VALUES(1,1,1,1,27.0,'2026-12-16 23:06:40.662653',1000.0,500.0,3.0,0.0,0.0);
CREATE TABLE layout_peca (
	id_layout_peca INTEGER NOT NULL,
	id_layout INTEGER NOT NULL,
	id_peca INTEGER NOT NULL,
	instancia INTEGER NOT NULL,
	pos_x_mm FLOAT NOT NULL,
	pos_y_mm FLOAT NOT NULL,
	angulo_rotacao_graus FLOAT NOT NULL,
	PRIMARY KEY (id_layout_peca),
	FOREIGN KEY(id_layout) REFERENCES layout (id_layout) ON DELETE CASCADE,
	FOREIGN KEY(id_peca) REFERENCES peca (id_peca) ON DELETE CASCADE
);
INSERT INTO layout_peca VALUES(1,1,1,0,10.0,10.0,0.0);
INSERT INTO layout_peca VALUES(2,1,1,1,310.19999999999998863,10.0,0.0);
INSERT INTO layout_peca VALUES(3,1,2,0,610.39999999999997727,10.0,0.0);
CREATE TABLE perfil (
	id_perfil INTEGER NOT NULL,
	id_material INTEGER,
	nome VARCHAR(160) NOT NULL,
	peso_kg_m FLOAT,
	custo_por_m FLOAT,
	observacoes TEXT,
	PRIMARY KEY (id_perfil),
	FOREIGN KEY(id_material) REFERENCES material (id_material)
);
CREATE TABLE barra (
	id_barra INTEGER NOT NULL,
	id_perfil INTEGER,
	nome VARCHAR(160),
	comprimento_mm FLOAT NOT NULL,
	refile_inicial_mm FLOAT NOT NULL,
	refile_final_mm FLOAT NOT NULL,
	quantidade_estoque INTEGER NOT NULL,
	eh_sobra BOOLEAN NOT NULL,
	criado_em DATETIME NOT NULL,
	PRIMARY KEY (id_barra),
	FOREIGN KEY(id_perfil) REFERENCES perfil (id_perfil),
	CONSTRAINT ck_barra_comprimento CHECK (comprimento_mm > 0),
	CONSTRAINT ck_barra_refile CHECK (refile_inicial_mm >= 0 AND refile_final_mm >= 0),
	CONSTRAINT ck_barra_quantidade CHECK (quantidade_estoque >= -1),
	CONSTRAINT ck_barra_sobra_finita CHECK (eh_sobra = 0 OR quantidade_estoque >= 0)
);
CREATE TABLE projeto_chapa (
	id_projeto_chapa INTEGER NOT NULL,
	id_projeto INTEGER NOT NULL,
	id_chapa INTEGER NOT NULL,
	posicao INTEGER NOT NULL,
	quantidade INTEGER NOT NULL,
	PRIMARY KEY (id_projeto_chapa),
	FOREIGN KEY(id_projeto) REFERENCES projeto (id_projeto) ON DELETE CASCADE,
	FOREIGN KEY(id_chapa) REFERENCES chapa (id_chapa) ON DELETE CASCADE
);
INSERT INTO projeto_chapa VALUES(1,1,1,0,5);
CREATE TABLE revisao_schema (
	revisao VARCHAR(32) NOT NULL,
	CONSTRAINT pk_revisao_schema PRIMARY KEY (revisao)
);
INSERT INTO revisao_schema VALUES('0002');
CREATE INDEX idx_chapa_material ON chapa (id_material);
CREATE INDEX idx_chapa_sobra ON chapa (eh_sobra);
CREATE INDEX idx_ferramenta_nome ON ferramenta (nome);
CREATE INDEX idx_linha_corte_busca ON linha_de_corte (id_maquina, material, espessura_mm);
CREATE INDEX idx_peca_projeto ON peca (id_projeto);
CREATE INDEX idx_layout_projeto ON layout (id_projeto);
CREATE INDEX idx_layout_peca_layout ON layout_peca (id_layout);
CREATE INDEX idx_perfil_nome ON perfil (nome);
CREATE INDEX idx_barra_perfil ON barra (id_perfil);
CREATE INDEX idx_barra_sobra ON barra (eh_sobra);
CREATE INDEX idx_projeto_chapa_projeto ON projeto_chapa (id_projeto);
COMMIT;
