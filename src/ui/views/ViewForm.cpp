#include "ui/views/ViewForm.h"
#include "core/common/Environment.h"
#include "core/store/DatabaseFiles.h"
#include "ui/chart/ChartView.h"
#include <QListWidget>
#include <QMouseEvent>

namespace korvex {

ViewForm::ViewForm(ScreenId id, const ScreenContext& context, QWidget* parent) : ScreenForm(id, context, parent)
{
    setMouseTracking(true);
}

void ViewForm::FormShow()
{
    trackSurface();
    reload(QStringLiteral("FormShow"));
}

bool ViewForm::onMessage(const Message& message)
{
    switch (message.id) {
    case WM_GATEWAY_CHANGED:
        reload(MessageName(message.id));
        return true;
    case WM_DATA_STORED:
        readStore(MessageName(message.id), [this] { showPanel(); });
        return true;
    default:
        return false;
    }
}

void ViewForm::reload(const QString& handler)
{
    closeDropDowns();
    readStore(handler, [this] {
        startView();
        showPanel();
        showChart();
    });
}

bool ViewForm::readStore(const QString& handler, const std::function<void()>& body)
{
    const QString where = handlerName(handler);
    try {
        body();
        return true;
    } catch (const StoreError& e) {
        // Without a gateway there is nothing to read, which is no error. The store
        // reports a file it refuses itself (its message and log line); an id it cannot
        // make a file name of reaches us unreported.
        if (!Environment.GatewayId.isEmpty() && !IsSafeGatewayId(Environment.GatewayId))
            ReportHandlerError(context().messages, where, e.message());
    } catch (const std::exception& e) {
        ReportHandlerError(context().messages, where, ErrorText(e));
    } catch (...) {
        ReportHandlerError(context().messages, where, QStringLiteral("unknown exception"));
    }
    showNoData();
    return false;
}

void ViewForm::showNoData()
{
    if (m_chart)
        m_chart->setModel(TChartModel());
}

ChartView* ViewForm::addChart(const QRect& geometry)
{
    m_chart = new ChartView(this);
    m_chart->setObjectName(QStringLiteral("Chart"));
    m_chart->setGeometry(geometry);
    on(m_chart, &ChartView::pressed, QStringLiteral("ChartMouseDown"), [this] { closeDropDowns(); });
    return m_chart;
}

QListWidget* ViewForm::addDropDown(const QString& name, const QRect& geometry)
{
    auto* list = new QListWidget(this);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setFont(ArialBold(13));
    list->setStyleSheet(QStringLiteral("QListWidget { background: #10324a; color: #eef3f5; border: 1px solid #35c2b0; }"
                                       "QListWidget::item:hover { background: #1f5f8b; }"));
    list->hide();
    m_dropDowns << list;
    return list;
}

void ViewForm::openDropDown(QListWidget* list)
{
    closeDropDowns();
    list->show();
    list->raise();
}

void ViewForm::closeDropDowns()
{
    for (QListWidget* list : std::as_const(m_dropDowns))
        list->hide();
}

void ViewForm::trackSurface()
{
    // A move over a plain label or picture is a move over the screen's own surface:
    // tracked labels pass the moves they ignore on to the screen.
    for (QLabel* label : findChildren<QLabel*>())
        if (!qobject_cast<ClickableLabel*>(label))
            label->setMouseTracking(true);
}

void ViewForm::mousePressEvent(QMouseEvent* event)
{
    closeDropDowns();
    ScreenForm::mousePressEvent(event);
}

void ViewForm::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        closeDropDowns();
    ScreenForm::mouseMoveEvent(event);
}

} // namespace korvex
