// The example's program: the document form drawn in Qt Designer, with the button's action set in code.
#include "ui_CadastroForm.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    Ui::CadastroForm form;
    form.setupUi(&window);
    // The form holds the fields' settings; the colours of this moment are the ones each field restores
    // when the focus leaves it.
    for (kelo::TKeloMaskEditBase* field : window.findChildren<kelo::TKeloMaskEditBase*>())
        field->loaded();
    form.salvar->setOnClick([&] {
        QMessageBox::information(
            &window, window.windowTitle(),
            QStringLiteral("CPF %1, nascido em %2").arg(form.cpf->text(), form.nascimento->text()));
    });
    window.show();
    return app.exec();
}
