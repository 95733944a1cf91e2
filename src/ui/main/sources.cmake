target_sources(kelvoran_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Menu.cpp
)
