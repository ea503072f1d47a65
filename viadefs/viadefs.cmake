# The pre-layout job without widgets: span generation, the via definition file
# and its import, and the setup dialog's handlers (shared by the command line).
add_library(quorvane_viadefs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/via_spans.cpp
  ${CMAKE_CURRENT_LIST_DIR}/via_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/via_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plain_via_setup_view.cpp
)
target_include_directories(quorvane_viadefs PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvane_viadefs PUBLIC
  quorvane_host quorvane_settings quorvane_number_text quorvane_platform_files quorvane_warnings)
add_library(Quorvane::viadefs ALIAS quorvane_viadefs)

if(QUORVANE_QT)
  # The via setup dialog: a thin Qt layer over the handlers above.
  add_library(quorvane_viadefs_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/frm_viasetup.ui
    ${CMAKE_CURRENT_LIST_DIR}/frm_viasetup.h
    ${CMAKE_CURRENT_LIST_DIR}/frm_viasetup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/open_via_setup.cpp
  )
  set_target_properties(quorvane_viadefs_ui PROPERTIES AUTOMOC ON AUTOUIC ON)
  target_include_directories(quorvane_viadefs_ui PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(quorvane_viadefs_ui PUBLIC
    quorvane_viadefs quorvane_settings_ui Qt6::Widgets quorvane_warnings)
  add_library(Quorvane::viadefs_ui ALIAS quorvane_viadefs_ui)
endif()
