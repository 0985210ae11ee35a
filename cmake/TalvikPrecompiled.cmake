# Standard and Qt headers most of the widget libraries' sources include, compiled once and loaded by each of their
# batches instead of being parsed again. Made with Qt's include folders but none of its QT_..._LIB macros, which none
# of these headers reads, so that every library can load it whatever Qt modules it links. A library whose flags make
# it unusable says so (-Winvalid-pch) and compiles without it. TALVIK_UNITY_BUILD=OFF builds without it too, so that
# a source that leans on it instead of including what it uses fails there.
if(NOT TALVIK_UNITY_BUILD)
  function(talvik_precompile_widget_headers target)
  endfunction()
  return()
endif()

add_library(TalvikPrecompiled OBJECT "${CMAKE_CURRENT_LIST_DIR}/Precompiled.cpp")
set_target_properties(TalvikPrecompiled PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF UNITY_BUILD OFF)
target_include_directories(TalvikPrecompiled SYSTEM PRIVATE
  $<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
target_precompile_headers(TalvikPrecompiled PRIVATE
  <algorithm> <chrono> <functional> <memory> <mutex> <optional> <utility> <vector>
  <QByteArray> <QColor> <QCoreApplication> <QDateTime> <QDir> <QEvent> <QFile> <QHash> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QUrl>
  <QHBoxLayout> <QImage> <QLabel> <QPainter> <QVBoxLayout> <QWidget>)

function(talvik_precompile_widget_headers target)
  target_precompile_headers(${target} REUSE_FROM TalvikPrecompiled)
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()
