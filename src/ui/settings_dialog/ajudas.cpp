/*
 * Supplies the Portuguese help texts that the tabs in dialogo.cpp hand to Coluna::linha and
 * Coluna::marca, which decode them with QString::fromUtf8, so the bytes must be UTF-8. Adjacent
 * literals join with nothing between them: the space at the end of a source line is part of the
 * sentence. Several texts quote a choice or point to "the field below", so they depend on the
 * labels and row order there. This include is needed too: a const at namespace scope is local to
 * its file unless an extern declaration comes first, and without it the dialog would not link.
 */
#include "ui/settings_dialog/ajudas.h"

namespace ravelin::ajudas_de_configuracao {

// Both quality rows, sheets and bars.
const char* const AJUDA_QUALIDADE =
    "Quanto esforço o programa gasta procurando o melhor encaixe.\n\n"
    "• Rápida: resposta imediata, aproveitamento menor — para conferir uma lista enquanto se digita.\n"
    "• Equilibrada: bom aproveitamento em poucos segundos.\n"
    "• Alta (padrão): tenta muito mais combinações e costuma economizar material; leva mais tempo, limitado "
    "pelo campo abaixo.\n\n"
    "Na dúvida, deixe em Alta: o computador esperar meio minuto custa menos que meia chapa no lixo.";

// Both time-limit rows.
const char* const AJUDA_TEMPO =
    "Teto de tempo da otimização. Ao esgotar, o programa entrega o melhor resultado que encontrou até ali — "
    "nunca devolve um plano incompleto.\n\n"
    "Aumente em jobs grandes (centenas de peças); diminua se estiver conferindo listas em sequência.";

// 'Conforme cada peça' is quoted from the first entry of the rotation list in aba_chapa; rename
// both together or the text names a choice the user cannot find.
const char* const AJUDA_ROTACAO =
    "Como as peças podem ser giradas para encaixar melhor.\n\n"
    "Deixe em 'Conforme cada peça' para respeitar o que foi cadastrado em cada uma. Force 'Nenhuma' quando o "
    "material tem veio ou estampa e todas as peças precisam sair na mesma direção.";

// Keeps this gap apart from the kerf, which is set in the main panel, and from the edge distance
// of the next row, to which it is not added.
const char* const AJUDA_SEPARACAO =
    "Espaço adicional entre peças, além do kerf.\n\n"
    "Serve para chapa fina que empena com o calor, ou quando o operador precisa de espaço para tirar a peça "
    "com a mão. Zero na maioria dos casos.\n\n"
    "Vale entre peça e peça. Na borda da chapa quem manda é a distância da borda, e as duas não se somam.";

// The worked case in the text shows that the two distances do not add up: 6 mm here and 6 mm
// between parts puts the cut 6 mm from the edge, not 12. It calls the other field by its row
// label, "folga extra entre peças".
const char* const AJUDA_DISTANCIA_BORDA =
    "Distância que o corte mantém das bordas da chapa nova, além do kerf.\n\n"
    "A chapa chega com a borda batida do transporte, fora de esquadro e com a casca da laminação. Peça "
    "colada nessa borda corta meio kerf no ar: o plasma perde o arco, a serra puxa e o lado de fora da peça "
    "sai sem cota. Este campo empurra o corte para dentro o quanto a sua chapa pede.\n\n"
    "É a distância do corte até a borda, e não se soma à folga extra entre peças: borda de chapa não é peça. "
    "Com 6 mm nos dois campos, o corte passa a 6 mm da borda.\n\n"
    "Vale só para chapa inteiriça. A sobra não recua: a borda dela foi cortada pela sua própria máquina e já "
    "está limpa e esquadrada — descontar recuo ali seria jogar retalho fora por um problema que ele não "
    "tem.\n\n"
    "Em zero, o corte encosta na borda como antes.";

// The price is stated with the benefit because the mark constrains the whole plan, not a single
// cut.
const char* const AJUDA_GUILHOTINA =
    "Obriga todo corte a atravessar a chapa de borda a borda.\n\n"
    "Ligue se você corta em seccionadora ou serra de painel, que só fazem corte passante. O aproveitamento "
    "cai um pouco, mas o plano vira executável nessas máquinas. Laser, plasma e router não precisam disso.";

// Names the condition that the short check label leaves out: thickness and material have to match.
const char* const AJUDA_PREFERIR_SOBRAS =
    "Consome primeiro os retalhos guardados na biblioteca, quando a espessura e o material batem.\n\n"
    "Retalho parado é dinheiro parado ocupando espaço no pátio.";

// The text speaks of dm² while the box counts cm²: 1 dm² is 100 cm² in the box and 10 000 mm² in
// the record.
const char* const AJUDA_AREA_MINIMA =
    "Abaixo desta área, o que restou da chapa é tratado como refugo e não vai para a biblioteca de sobras.\n\n"
    "O limiar é seu: 1 dm² de inox vale guardar, 1 dm² de EVA não.";

// Complements the area limit: a strip of 2000 × 20 mm has 400 cm² and would pass a limit of 100
// cm², yet a minimum side of 50 mm turns it down.
const char* const AJUDA_LADO_MINIMO =
    "Tira estreita e comprida tem área, mas não serve para quase nada. Este campo descarta esse tipo de "
    "retalho mesmo que a área passe.";

// Third filter, for what area and side both let through. The strip in the text has 2000 × 55 = 110
// 000 mm², or 11 dm², and a proportion of about 36 : 1, so a limit of 20 refuses it. Zero reads as
// no limit.
const char* const AJUDA_RAZAO_MAXIMA =
    "Quantas vezes o lado maior pode ser maior que o menor.\n\n"
    "Área e lado mínimo deixam passar a tira: 2000 × 55 mm tem 11 dm² e 55 mm de lado curto. Para a "
    "marcenaria isso é refugo; para a serralheria é montante. Só você sabe qual dos dois é a sua oficina.\n\n"
    "Em zero, nenhum retalho é recusado por proporção.";

// Pieces are taken from the largest down, so a lower number drops the smallest ones first.
const char* const AJUDA_SOBRAS_POR_CHAPA =
    "Quantos pedaços separar de cada chapa, do maior para o menor.\n\n"
    "Aumente se a sua oficina aproveita ponta até o fim; diminua se guardar pouca peça grande vale mais que "
    "catalogar muita pequena.";

// Tied to the guillotine mark by the kind of machine: a cut from edge to edge cannot free an L.
// The text also tells the user that the stock keeps the measure of the rectangle, not of the drawn
// outline.
const char* const AJUDA_SOBRAS_IRREGULARES =
    "Quando o que restou da chapa tem forma de L, guarda o pedaço inteiro em vez de só o maior retângulo que "
    "cabe dentro dele.\n\n"
    "Ligue se a sua máquina corta qualquer contorno — plasma, laser, jato d'água. Deixe desligado na "
    "seccionadora, que só faz corte passante de ponta a ponta e não consegue liberar um L.\n\n"
    "A medida cadastrada no estoque continua sendo a do retângulo seguro: o desenho mostra o L para você "
    "recortar, e o programa nunca promete material onde há entalhe.";

// 'da ferramenta' is what the box shows at 0, set in aba_usinagem; the two wordings must stay
// equal.
const char* const AJUDA_PROFUNDIDADE_PASSE =
    "Quanto a fresa desce a cada volta no contorno.\n\n"
    "Router não vence 18 mm de MDF numa passada: corta-se em fatias. Deixe em 'da ferramenta' para usar o "
    "valor cadastrado na fresa escolhida — é o caminho certo, porque cada fresa tem o seu.";

// 'automático' is likewise the reading of the pass box at 0. Any other number fixes the count: 3
// passes in 18 mm are slices of 6 mm.
const char* const AJUDA_PASSES =
    "Força uma quantidade fixa de passes, dividindo a profundidade em fatias iguais.\n\n"
    "Em 'automático' o programa calcula pela profundidade por passe — que é o normal.";

// Added below the sheet, not taken from it: with 0.5 mm, an 18 mm sheet is cut to 18.5 mm.
const char* const AJUDA_FOLGA_FUNDO =
    "Quanto a fresa passa por baixo da chapa no último passe.\n\n"
    "Sem essa folga fica uma película segurando a peça e o acabamento da borda inferior sai rasgado. Meio "
    "milímetro basta — e ele é cortado na mesa de sacrifício, não na sua chapa.";

// The larger height wins: 5 mm here against 15 mm in the machine record gives 15, while 20 mm here
// gives 20.
const char* const AJUDA_Z_SEGURANCA =
    "Altura mínima em que a ferramenta se desloca em rápido entre um corte e outro.\n\n"
    "Tem de passar por cima de castanha, sargento e da peça já cortada. 5 mm serve para mesa limpa; suba se "
    "você prende com grampo alto.\n\n"
    "Se o cadastro da máquina tem altura de segurança, vale a maior das duas: este campo pode subir o "
    "deslocamento, nunca baixá-lo.";

// Explains what a tab is before the rows that follow give its count, length and thickness.
const char* const AJUDA_ABAS_ATIVAS =
    "Pontes finas de material que ficam por cortar e seguram a peça até o fim do programa.\n\n"
    "No último passe a peça solta: sem aba ela é arrastada pela fresa, estraga a própria borda e pode virar "
    "projétil. Depois é só quebrar as abas com formão ou lixar.";

// "Campo abaixo" means the count row, which aba_usinagem adds right after this mark.
const char* const AJUDA_ABAS_AUTOMATICO =
    "Peça grande recebe mais abas que peça pequena, na proporção do perímetro.\n\n"
    "Desligado, todas recebem a mesma quantidade fixa do campo abaixo.";

// The counterpart of the text above: the count matters just when the automatic distribution is
// off.
const char* const AJUDA_ABAS_QUANTIDADE =
    "Quantas abas cada peça recebe quando a distribuição automática está desligada. Quatro é o usual: uma "
    "por lado.";

// The length is what remains after the cut width. For a 6 mm bridge and a 3 mm kerf the tool stays
// up 1.5 mm more on either side, 9 mm in all.
const char* const AJUDA_ABAS_COMPRIMENTO =
    "O comprimento da ponte de material que fica sem cortar, medido ao longo do contorno da peça.\n\n"
    "A ferramenta sobe (ou o feixe apaga) meio kerf antes da ponte e volta meio kerf depois dela, para que a "
    "largura do corte não coma a ponte. Curta demais não segura; longa demais dá trabalho para quebrar e marca a "
    "borda. Pontes de 5 a 10 mm resolvem a maioria dos casos.";

// Measured up from the bottom face, so it is the material left standing, not the depth cut: 1 mm
// in an 18 mm sheet means cutting 17 mm there.
const char* const AJUDA_ABAS_ESPESSURA =
    "Quanto de material fica **por baixo** da aba, medido do fundo da chapa para cima.\n\n"
    "Fina o bastante para quebrar na mão, grossa o bastante para segurar: 0,8 a 1,5 mm em MDF.";

// States the usual case first, since the mark reverses it: inner waste is normally meant to fall
// out.
const char* const AJUDA_ABAS_EM_FUROS =
    "Normalmente o miolo do furo é refugo e cair é o que se quer.\n\n"
    "Ligue em peça fina, onde até o recorte interno pode ser arrastado pela fresa e bater no material.";

// The amount counts once for each end: 10 mm on a new 6000 mm bar leaves 5980 mm to cut. Remnants
// are exempt by the text.
const char* const AJUDA_LINEAR_REFILE =
    "Quanto você descarta de cada extremidade da barra antes de começar a cortar — ponta amassada do "
    "transporte, rebarba de galvanização, solda de emenda.\n\n"
    "Inclua nesta medida a serra do próprio corte de topo. Vale para barra nova; retalho já foi topado "
    "quando virou retalho.";

// One limit decides two things for the user, the green mark in the plan and the entry in the
// remnant list; what is shorter counts as loss.
const char* const AJUDA_LINEAR_SOBRA_MINIMA =
    "Comprimento a partir do qual a ponta que sobra vale ser guardada.\n\n"
    "Acima disso ela aparece em verde no plano e entra na lista de retalhos; abaixo, é contada como perda. "
    "Regule pelo que a sua menor peça costuma medir.";

// Gives the order that the check label does not: same profile, shortest remnant first.
const char* const AJUDA_LINEAR_PRIORIZAR_SOBRAS =
    "Consome primeiro os retalhos do mesmo perfil, do menor para o maior, antes de abrir barra inteira.";

}  // namespace ravelin::ajudas_de_configuracao
