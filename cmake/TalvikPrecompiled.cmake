# An object library NAME that precompiles HEADERS once, for targets that load it with REUSE_FROM. Made with Qt's
# include folders but none of its QT_..._LIB macros, which none of these headers reads, so that every target can load
# it whatever Qt modules it links. A target whose flags make it unusable says so (-Winvalid-pch) and compiles
# without it.
function(talvik_add_precompiled_headers name source)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  add_library(${name} OBJECT ${source})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF UNITY_BUILD OFF)
  target_include_directories(${name} SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# Standard and Qt headers most of the widget libraries' sources include, compiled once and loaded by each of their
# batches instead of being parsed again. TALVIK_UNITY_BUILD=OFF builds without it, so that a source that leans on it
# instead of including what it uses fails there.
if(NOT TALVIK_UNITY_BUILD)
  function(talvik_precompile_widget_headers target)
  endfunction()
  return()
endif()

talvik_add_precompiled_headers(TalvikPrecompiled "${CMAKE_CURRENT_LIST_DIR}/Precompiled.cpp" HEADERS
  <algorithm> <chrono> <functional> <memory> <mutex> <optional> <utility> <vector>
  <QByteArray> <QColor> <QCoreApplication> <QDateTime> <QDir> <QEvent> <QFile> <QHash> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QUrl>
  <QHBoxLayout> <QImage> <QLabel> <QPainter> <QVBoxLayout> <QWidget>)

function(talvik_precompile_widget_headers target)
  target_precompile_headers(${target} REUSE_FROM TalvikPrecompiled)
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()
