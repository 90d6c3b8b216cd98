var 𞸆_$;
