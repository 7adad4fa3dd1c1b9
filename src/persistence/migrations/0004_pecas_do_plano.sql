-- As pecas com que o plano foi otimizado e que a lista ja nao tem como eram (mudadas ou tiradas
-- depois): ficam para as posicoes do plano, fora da lista. E a data da primeira confirmacao do job.

ALTER TABLE peca ADD COLUMN so_no_plano BOOLEAN DEFAULT 0 NOT NULL;
ALTER TABLE plano ADD COLUMN confirmado_em DATETIME;
