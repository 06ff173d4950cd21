// The main window: controls, layout, start, tick, keys and closing.
#include "Principal.h"

#include "AlignmentRepair.h"
#include "AlignmentWorker.h"
#include "ButtonKelo.h"
#include "Connection.h"
#include "DatabaseClockReader.h"
#include "DateTime.h"
#include "Dialogs.h"
#include "GeneralErrorReport.h"
#include "KeloBase.h"
#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "KeloTeclas.h"
#include "Messages.h"
#include "QueryHelpers.h"
#include "TimeZoneCatalogue.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace relogio::app {

namespace {
constexpr int ClientWidth = 476;
constexpr int ClientHeight = 337;

// The warning's run of blanks makes word-wrapping start the second sentence on a line of its own.
QString warning() {
    return AvisoConexoesEncerradas + QString(168, u' ') +
           QStringLiteral("ANTES DE EXECUTAR CERTIFIQUE-SE QUE A HORA E O FUSO HORÁRIO DO SISTEMA "
                          "OPERACIONAL ESTEJAM CORRETOS");
}

// A clock as its label shows it.
QString clockReading(TDateTime clock) {
    return formatDateTime(QStringLiteral("hh:nn:ss"), clock);
}

QFrame* makePanel(QWidget* parent, const QString& name, int height) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    if (height > 0)
        panel->setFixedHeight(height);
    return panel;
}

// The zone list draws its items at a fixed height.
class FixedHeightItems : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 18};
    }
};

// A caption set after its control is placed: the label is placed again for its new size.
void setCaption(kelo::TCaptionLabel* caption, kelo::TLabelPosition side, const QString& text) {
    caption->LabelCaption()->setText(text);
    caption->setLabelPosition(side);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, int pixelSize) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}
} // namespace

TFPrincipal::TFPrincipal(platform::Host& host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fHost(host) {
    setObjectName(QStringLiteral("FPrincipal"));
    buildControls();
    installKeyPreview();
    // As when a form is created: a failure of the handler is reported once and the window opens anyway.
    try {
        FormCreate(this);
    } catch (const std::exception& error) {
        reportGeneralError(error);
    }
}

TFPrincipal::~TFPrincipal() = default;

void TFPrincipal::buildControls() {
    setWindowTitle(QStringLiteral("Principal"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    setFont(font);
    setFixedSize(ClientWidth, ClientHeight);

    tiHora = new QTimer(this);
    tiHora->setObjectName(QStringLiteral("tiHora"));
    tiHora->setInterval(1000);
    connect(tiHora, &QTimer::timeout, this, [this] { tiHoraTimer(tiHora); });
    // Whoever else stops the tick (the alignment worker, which then writes its progress into the clock
    // labels) makes the database clock read in flight stale: it must not write over what they show.
    fTimerStopWatch = tiHora->bindableActive().addNotifier([this] {
        if (!fInTick && !tiHora->isActive())
            ++fTimerStops;
    });
    fDatabaseClockReader = new DatabaseClockReader([] { return services::databaseNow(); }, this);
    fDatabaseClockReader->setObjectName(QStringLiteral("databaseClockReader"));
    connect(fDatabaseClockReader, &DatabaseClockReader::finished, this, &TFPrincipal::showDatabaseClock);

    pnMensagem = makePanel(this, QStringLiteral("pnMensagem"), 97);
    pnFusoHorario = makePanel(this, QStringLiteral("pnFusoHorario"), 78);
    pnHorarios = makePanel(this, QStringLiteral("pnHorarios"), 0);
    pnBotao = makePanel(this, QStringLiteral("pnBotao"), 58);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnMensagem);
    layout->addWidget(pnFusoHorario);
    layout->addWidget(pnHorarios, 1);
    layout->addWidget(pnBotao);

    lbHorarioMicro = makeLabel(pnHorarios, QStringLiteral("lbHorarioMicro"), HorarioMicro, 16);
    lbHorarioMicro->setGeometry(11, 8, 454, 42);
    lbHorarioMicro->setAlignment(Qt::AlignCenter);
    lbHorarioBanco = makeLabel(pnHorarios, QStringLiteral("lbHorarioBanco"), HorarioBanco, 16);
    lbHorarioBanco->setGeometry(11, 53, 454, 42);
    lbHorarioBanco->setAlignment(Qt::AlignCenter);

    btAjustaHorario = new kelo::TButtonKelo(pnBotao);
    btAjustaHorario->setObjectName(QStringLiteral("btAjustaHorario"));
    btAjustaHorario->setText(QStringLiteral("Ajusta horário do banco de dados"));
    btAjustaHorario->setGeometry(165, 5, 146, 49);
    btAjustaHorario->setCursor(Qt::PointingHandCursor);
    btAjustaHorario->setTabStop(true);
    kelo::TGlowButtonAppearance& look = *btAjustaHorario->Appearance();
    look.ColorChecked = look.ColorDown = 16111818;
    look.ColorCheckedTo = look.ColorDownTo = 16367008;
    look.ColorHot = 16117985;
    look.ColorHotTo = 16372402;
    look.ColorMirrorHot = 16107693;
    look.ColorMirrorHotTo = 16775412;
    look.ColorMirrorDown = look.ColorMirrorChecked = 16102556;
    look.ColorMirrorDownTo = look.ColorMirrorCheckedTo = 16768988;
    look.ColorMirrorDisabled = look.ColorMirrorDisabledTo = 11974326;
    btAjustaHorario->setOnClick([this] { btAjustaHorarioClick(); });

    lbMensagem = makeLabel(pnMensagem, QStringLiteral("lbMensagem"), warning(), 13);
    lbMensagem->setGeometry(10, 0, ClientWidth - 20, 97);
    lbMensagem->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = lbMensagem->font();
    bold.setBold(true);
    lbMensagem->setFont(bold);
    QPalette blue = lbMensagem->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lbMensagem->setPalette(blue);

    cbFusoHorario = new kelo::TKeloComboBox(pnFusoHorario);
    cbFusoHorario->setObjectName(QStringLiteral("cbFusoHorario"));
    cbFusoHorario->setItemDelegate(new FixedHeightItems(cbFusoHorario));
    cbFusoHorario->setGeometry(10, 25, ClientWidth - 20, 24);
    setCaption(cbFusoHorario->CaptionLabel(), kelo::lpAbove,
               QStringLiteral("Selecione o novo fuso horário do computador"));

    edHora = new kelo::TKeloEditLabel(pnFusoHorario);
    edHora->setObjectName(QStringLiteral("edHora"));
    edHora->Configuracoes()->setTipoEdit(kelo::tpHora);
    edHora->Configuracoes()->setAutoWidth(false);
    edHora->setMaxLength(8);
    edHora->setGeometry(207, 53, 62, 22);
    setCaption(edHora->CaptionLabel(), kelo::lpLeft, QStringLiteral("Nova hora do computador:"));

    setTabOrder(cbFusoHorario, edHora);
    setTabOrder(edHora, btAjustaHorario);
    layout->activate();

    AlignmentTarget alignment;
    alignment.window = this;
    alignment.button = btAjustaHorario;
    alignment.timer = tiHora;
    alignment.machineLabel = lbHorarioMicro;
    alignment.databaseLabel = lbHorarioBanco;
    alignment.fusoHorario = &fFusoHorario;
    fAdjustment = new TimeAdjustment(fHost, {cbFusoHorario, edHora, std::move(alignment)}, this);
}

void TFPrincipal::installKeyPreview() {
    // The window sees each key press before the control it is meant for; a key the handler clears goes
    // no further, one it changes reaches the control as the new key.
    kelo::installKeyPreview(this, [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        FormKeyDown(sender, key, shift);
    });
}

// The outer height counts the frame and title bar, which the window system tells only once the window
// exists (some only after it is shown): the client height follows whenever the frame may have changed.
void TFPrincipal::fitOuterHeight() {
    if (fOuterHeight == 0)
        return;
    const int frame = frameGeometry().height() - geometry().height();
    if (height() != fOuterHeight - frame)
        setFixedSize(ClientWidth, fOuterHeight - frame);
}

void TFPrincipal::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fitOuterHeight();
}

void TFPrincipal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitOuterHeight();
    if (!fCentred && isWindow()) {
        fCentred = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

// Closed while an alignment runs, the program would end with the database stopped or on a trial
// setting: the window stays until the run has ended, its progress showing in lbHorarioMicro.
void TFPrincipal::closeEvent(QCloseEvent* event) {
    if (fAdjustment->aligning()) {
        event->ignore();
        dialogs().showMessage(
            Informacao,
            QStringLiteral("O ajuste do fuso horário do banco de dados está em andamento e "
                           "termina sozinho; a janela pode ser fechada quando ele terminar."),
            MessageIcon::Information);
        return;
    }
    QWidget::closeEvent(event);
}

void TFPrincipal::FormCreate(QObject*) {
    // An alignment ended from outside may have left the server stopped or on a trial line. The window
    // shows first, with the repair's progress in it, and the rest of its start follows the repair, while
    // the database may still be down until then.
    if (interruptedRunLeft(fHost)) {
        btAjustaHorario->setEnabled(false);
        lbHorarioMicro->setText(
            QStringLiteral("Verificando um ajuste do fuso horário interrompido... Aguarde"));
        QTimer::singleShot(0, this, [this] {
            // On the screen before anything slow: the repair may wait on a service for long.
            QElapsedTimer shown;
            shown.start();
            while (windowHandle() && !windowHandle()->isExposed() && shown.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
            try {
                repairInterruptedRun(
                    fHost,
                    [] {
                        try {
                            services::connectDatabase(QString(), QStringLiteral("control"),
                                                      QStringLiteral("127.0.0.1"), 5432,
                                                      QStringLiteral("postgres"), QString(), false);
                            return true;
                        } catch (const std::exception&) {
                            return false; // said by the repair; the journal stays for the next start
                        }
                    },
                    [this](const QString& text) {
                        lbHorarioMicro->setText(text);
                        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                    });
                btAjustaHorario->setEnabled(true);
                createFromDatabase();
            } catch (const std::exception& error) {
                reportGeneralError(error);
            }
        });
        return;
    }
    createFromDatabase();
}

void TFPrincipal::createFromDatabase() {
    // 1. The database connection: config.ini beside the program, these values only as its defaults.
    services::connectDatabase(QString(), QStringLiteral("control"), QStringLiteral("127.0.0.1"), 5432,
                              QStringLiteral("postgres"), QString(), false);
    // 2. The server role, which chooses the layout.
    fRole = detectServerRole(fHost);
    if (!fRole.servidor)
        applyWorkstationLayout();
    // 3. The proposed new local time is the database server's time of day.
    edHora->setAsTime(services::databaseNow());
    // 4. to 6.
    tiHora->start();
    fFusoHorario = TFusoHorario::fhNenhum;
    setWindowTitle(fRole.computador);
    // 7. The time-zone catalogue.
    fillTimeZoneCatalogue(fHost, TMP, *cbFusoHorario, this);
}

void TFPrincipal::FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
    services::handleNavigationKey(sender, key, shift);
}

void TFPrincipal::btAjustaHorarioClick() {
    fAdjustment->execute(fRole);
}

void TFPrincipal::tiHoraTimer(QObject*) {
    fInTick = true;
    tiHora->stop();
    struct Restart {
        TFPrincipal* window;
        ~Restart() {
            window->tiHora->start();
            window->fInTick = false;
        }
    } restart{this};
    const platform::SystemTime now = fHost.clock().localTime();
    const TDateTime local = fromTime(QTime(now.hour, now.minute, now.second, now.milliseconds));
    lbHorarioMicro->setText(HorarioMicro + u' ' + clockReading(local));
    // A silent server holds the read for its whole bound: it runs on the reader's thread, one at a time,
    // so the machine clock keeps its second whatever the server does.
    if (fDatabaseClockReader->request())
        fReadAskedAt = fTimerStops;
}

void TFPrincipal::showDatabaseClock(bool ok, TDateTime clock) {
    if (!tiHora->isActive() || fReadAskedAt != fTimerStops)
        return;
    lbHorarioBanco->setText(HorarioBanco + u' ' +
                            (ok ? clockReading(clock) : QStringLiteral("indisponível")));
}

void TFPrincipal::applyWorkstationLayout() {
    btAjustaHorario->setText(QStringLiteral("Ajustar fuso horário"));
    pnMensagem->hide();
    pnHorarios->hide();
    fOuterHeight = pnFusoHorario->height() + pnBotao->height() + 40;
    fitOuterHeight();
    pnFusoHorario->setMinimumHeight(0);
    pnFusoHorario->setMaximumHeight(QWIDGETSIZE_MAX);
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(pnFusoHorario, 1);
    layout()->activate();
}

} // namespace relogio::app
