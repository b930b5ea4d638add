# Warning and sanitizer flags shared by every target of the project.
add_library(veskaro_options INTERFACE)
target_compile_options(veskaro_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local
  -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
if(VESKARO_WERROR)
  target_compile_options(veskaro_options INTERFACE -Werror)
endif()
if(VESKARO_SANITIZE)
  target_compile_options(veskaro_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(veskaro_options INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(veskaro_options INTERFACE QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING)
target_include_directories(veskaro_options INTERFACE ${CMAKE_BINARY_DIR}/generated)

# Qt is a shared build here: its QML plugins load at run time. Qt's QML import scan of an executable
# only serves to link static plugins (the project links its own static modules itself), and it
# warns for every Qt plugin whose CMake target the distribution leaves undefined.
function(veskaro_no_qml_import_scan target)
  set_target_properties(${target} PROPERTIES QT_QML_MODULE_NO_IMPORT_SCAN TRUE)
endfunction()
