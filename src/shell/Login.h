#pragma once
// The login's user lookup and password check, kept apart from the window.
#include <QString>

class Login {
public:
    // Looks the code up (filled to 2 with "0"; "00" is the maintenance account).
    // On failure the kept user and password are cleared. Throws Erro on a
    // database failure.
    bool procura(const QString& codigoCampo);
    // True only after a successful lookup and with the exact password.
    bool confere(const QString& password) const;
    void limpa();

    bool encontrado() const { return m_encontrado; }
    const QString& codigo() const { return m_codigo; }
    const QString& nome() const { return m_nome; }

    static constexpr const char* CodigoManutencao = "00";
    static constexpr const char* NomeManutencao = "NORTIK";

private:
    bool m_encontrado = false;
    QString m_codigo;
    QString m_nome;
    QString m_password;
};
