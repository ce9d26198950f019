/*
 * Picks the renderer from two environment variables and the device directory. apply() gathers
 * these inputs and hands them to choose(), which reads neither the environment nor the disk
 * itself. Only a Software result sets anything; Default leaves the selection to Qt.
 */
#include "SceneGraphChoice.h"

#include <QDir>
#include <QQuickWindow>
#include <QSGRendererInterface>

SceneGraphChoice::Renderer SceneGraphChoice::choose(bool userSetBackend, bool hasRenderNode)
{
    if (userSetBackend || hasRenderNode)
        return Renderer::Default;
    return Renderer::Software;
}

bool SceneGraphChoice::userChoseRenderer(const QString &quickBackend, const QString &rhiBackend)
{
    return !quickBackend.trimmed().isEmpty() || !rhiBackend.trimmed().isEmpty();
}

bool SceneGraphChoice::hasRenderNode(const QString &driDir)
{
    // Render nodes are device files, which QDir lists only with QDir::System; without it the
    // result would be empty.
    return !QDir(driDir).entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot).isEmpty();
}

SceneGraphChoice::Renderer SceneGraphChoice::apply()
{
    const Renderer renderer = choose(userChoseRenderer(qEnvironmentVariable("QT_QUICK_BACKEND"),
                                                       qEnvironmentVariable("QSG_RHI_BACKEND")),
                                     hasRenderNode());
    if (renderer == Renderer::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return renderer;
}

QString SceneGraphChoice::name(Renderer renderer)
{
    return renderer == Renderer::Software ? QStringLiteral("software") : QStringLiteral("default");
}
