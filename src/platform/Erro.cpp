/*
 * Builds failures that carry a fixed number and their own text, and gives a description for a bare
 * number. Each builder returns its Erro and leaves the throw to the caller. The builders set no
 * pormenor; a caller that knows more can add it with comPormenor.
 */
#include "platform/Erro.h"

Erro semEdicaoPendente()
{
    return Erro(ErrNo::SemEdicaoPendente, QStringLiteral("Actualização sem edição pendente."));
}

Erro semRegistoActual() { return Erro(ErrNo::SemRegistoActual, QStringLiteral("Não existe registo actual.")); }

Erro registoEliminado()
{
    return Erro(ErrNo::RegistoEliminado, QStringLiteral("O registo foi eliminado por outro posto."));
}

Erro lancamentoNaoGuardado(const QString& razao)
{
    // The reason joins the description alone: aviso stays empty, so the server's words are not
    // offered as the clerk's text.
    return Erro(ErrNo::LancamentoNaoGuardado, QStringLiteral("Lançamento não guardado: ") + razao);
}

Erro lancamentoIncerto(const QString& razao)
{
    return Erro(ErrNo::LancamentoIncerto,
                QStringLiteral("Lançamento talvez guardado, sem resposta ao COMMIT: ") + razao);
}

Erro trabalhoPerdido(const QString& tabela)
{
    // An empty name means that the hold on the shop's data was lost, not a work table. Either way
    // the clerk's text differs from the log's and leaves the table's name out.
    if (tabela.isEmpty())
        return Erro(ErrNo::TrabalhoPerdido,
                    QStringLiteral("Ligação ao servidor refeita: a posse exclusiva dos dados perdeu-se com a anterior"),
                    QStringLiteral("Perdeu-se a ligação ao servidor e com ela a posse exclusiva dos dados da loja: "
                                   "outro posto pode tê-los alterado entretanto. Comece o trabalho de novo."));
    return Erro(ErrNo::TrabalhoPerdido,
                QStringLiteral("Ligação ao servidor refeita: a tabela de trabalho %1 perdeu-se com a anterior").arg(tabela),
                QStringLiteral("Perdeu-se a ligação ao servidor e com ela o trabalho em curso neste posto. "
                               "Comece-o de novo."));
}

QString descricaoErro(int numero)
{
    switch (numero) {
    case ErrNo::Overflow: return QStringLiteral("Capacidade excedida");
    case ErrNo::SemMemoria: return QStringLiteral("Memória insuficiente");
    case ErrNo::IndiceForaDoIntervalo: return QStringLiteral("Índice fora do intervalo");
    case ErrNo::DivisaoPorZero: return QStringLiteral("Divisão por zero");
    case ErrNo::TipoIncompativel: return QStringLiteral("Tipo incompatível");
    case ErrNo::FicheiroNaoEncontrado: return QStringLiteral("Ficheiro não encontrado");
    case ErrNo::DispositivoNaoEncontrado: return QStringLiteral("Dispositivo não disponível");
    case ErrNo::PermissaoNegada: return QStringLiteral("Permissão negada");
    case ErrNo::CaminhoNaoEncontrado: return QStringLiteral("Caminho não encontrado");
    case ErrNo::CampoNulo: return QStringLiteral("Utilização inválida de Null");
    case ErrNo::CampoPequeno:
        return QStringLiteral("O campo é demasiado pequeno para os dados que tentou introduzir.");
    case ErrNo::ValorObrigatorio: return QStringLiteral("O campo tem de ter um valor.");
    // Numbers without a case fall here, those of the builders above among them: 3020 gives "Erro
    // 3020", and its real text is found in the descricao of the Erro.
    default: return QStringLiteral("Erro %1").arg(numero);
    }
}
