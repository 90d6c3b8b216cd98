var _𞸃;
