var 𞸀;
